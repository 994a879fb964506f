import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fakeVisibility } from "../frame/testing/fakeVisibility";
import { startPoller } from "./poller";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

function events() {
  return { onAnswer: vi.fn(), onFailure: vi.fn(), onOverdue: vi.fn() };
}

describe("poller", () => {
  test("calls at once and then every interval until stopped", async () => {
    const fetch = vi.fn(() => Promise.resolve(1));
    const on = events();
    const poller = startPoller(fetch, 10_000, on);
    expect(fetch).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(fetch).toHaveBeenCalledTimes(4);
    expect(on.onAnswer).toHaveBeenCalledTimes(4);
    poller.stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(fetch).toHaveBeenCalledTimes(4);
  });

  test("never starts a call while the previous one runs, and says it is overdue", async () => {
    const slow = deferred<number>();
    const fetch = vi.fn().mockReturnValueOnce(slow.promise).mockResolvedValue(2);
    const on = events();
    const poller = startPoller(fetch, 10_000, on);
    await vi.advanceTimersByTimeAsync(25_000);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(on.onOverdue).toHaveBeenCalledTimes(2);
    expect(poller.refresh()).toBe(false);

    slow.resolve(1);
    await vi.advanceTimersByTimeAsync(0);
    expect(on.onAnswer).toHaveBeenLastCalledWith(1);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(fetch).toHaveBeenCalledTimes(2);
    poller.stop();
  });

  test("a refresh starts a call at once when none runs", async () => {
    const fetch = vi.fn(() => Promise.resolve(1));
    const poller = startPoller(fetch, 10_000, events());
    await vi.advanceTimersByTimeAsync(0);
    expect(poller.refresh()).toBe(true);
    expect(fetch).toHaveBeenCalledTimes(2);
    poller.stop();
  });

  test("failures are reported, also a fetch that throws", async () => {
    const fetch = vi
      .fn()
      .mockRejectedValueOnce("Not connected")
      .mockImplementationOnce(() => {
        throw new Error("no bridge");
      });
    const on = events();
    const poller = startPoller(fetch, 10_000, on);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(on.onFailure.mock.calls.map(([error]) => String(error))).toEqual(["Not connected", "Error: no bridge"]);
    poller.stop();
  });

  test("an answer that arrives after stop has no effect", async () => {
    const slow = deferred<number>();
    const on = events();
    const poller = startPoller(() => slow.promise, 10_000, on);
    poller.stop();
    slow.resolve(1);
    await vi.advanceTimersByTimeAsync(0);
    expect(on.onAnswer).not.toHaveBeenCalled();
    expect(poller.refresh()).toBe(false);
  });
});

describe("poller while the window is hidden", () => {
  test("sends nothing while hidden and catches up once when shown", async () => {
    const page = fakeVisibility();
    const fetch = vi.fn(() => Promise.resolve(1));
    const poller = startPoller(fetch, 10_000, events(), page.visibility);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(fetch).toHaveBeenCalledTimes(2);
    page.hide();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(fetch).toHaveBeenCalledTimes(2);
    page.show();
    await vi.advanceTimersByTimeAsync(0);
    expect(fetch).toHaveBeenCalledTimes(3);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(fetch).toHaveBeenCalledTimes(4);
    poller.stop();
  });
});
