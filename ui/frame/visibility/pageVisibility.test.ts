import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fakeVisibility } from "../testing/fakeVisibility";
import { markPageHidden, startVisibleInterval, whenShown } from "./pageVisibility";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("startVisibleInterval", () => {
  test("ticks every period while shown, and not at all once stopped", () => {
    const page = fakeVisibility();
    const tick = vi.fn();
    const interval = startVisibleInterval(tick, 10_000, page.visibility);
    vi.advanceTimersByTime(9_999);
    expect(tick).not.toHaveBeenCalled();
    vi.advanceTimersByTime(20_001);
    expect(tick).toHaveBeenCalledTimes(3);
    interval.stop();
    expect(page.listenerCount()).toBe(0);
    page.show();
    vi.advanceTimersByTime(60_000);
    expect(tick).toHaveBeenCalledTimes(3);
  });

  // Times in ms from the start: when the page is hidden and shown again, and when ticks come.
  test.each([
    { name: "a tick due while hidden comes at once when shown", hideAt: 4_000, showAt: 25_000, ticks: [25_000, 35_000] },
    { name: "a tick not yet due keeps its time", hideAt: 4_000, showAt: 7_000, ticks: [10_000, 20_000, 30_000] },
    { name: "hidden right after a tick", hideAt: 10_000, showAt: 32_000, ticks: [10_000, 32_000] },
  ])("$name", ({ hideAt, showAt, ticks }) => {
    const page = fakeVisibility();
    const times: number[] = [];
    const start = Date.now();
    const interval = startVisibleInterval(() => times.push(Date.now() - start), 10_000, page.visibility);
    vi.advanceTimersByTime(hideAt);
    page.hide();
    vi.advanceTimersByTime(showAt - hideAt);
    page.show();
    vi.advanceTimersByTime(39_999 - showAt);
    expect(times).toEqual(ticks);
    interval.stop();
  });

  test("started while hidden, it waits to be shown", () => {
    const page = fakeVisibility(true);
    const tick = vi.fn();
    const interval = startVisibleInterval(tick, 5_000, page.visibility);
    vi.advanceTimersByTime(60_000);
    expect(tick).not.toHaveBeenCalled();
    page.show();
    vi.advanceTimersByTime(0);
    expect(tick).toHaveBeenCalledTimes(1);
    interval.stop();
  });

  test("a tick that throws does not end the ticking", () => {
    const tick = vi.fn(() => {
      throw new Error("boom");
    });
    const interval = startVisibleInterval(tick, 1_000, fakeVisibility().visibility);
    for (let i = 0; i < 3; ++i) expect(() => vi.advanceTimersByTime(1_000)).toThrow("boom");
    expect(tick).toHaveBeenCalledTimes(3);
    interval.stop();
  });
});

describe("whenShown", () => {
  test("resolves at once while shown, and only when shown while hidden", async () => {
    await expect(whenShown(fakeVisibility().visibility)).resolves.toBeUndefined();

    const page = fakeVisibility(true);
    const shown = vi.fn();
    void whenShown(page.visibility).then(shown);
    page.hide();
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).not.toHaveBeenCalled();
    page.show();
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toHaveBeenCalledTimes(1);
    expect(page.listenerCount()).toBe(0);
  });
});

test("the document root carries data-page-hidden exactly while the page is hidden", () => {
  const page = fakeVisibility(true);
  const root = document.documentElement;
  const stop = markPageHidden(page.visibility);
  expect(root.hasAttribute("data-page-hidden")).toBe(true);
  page.show();
  expect(root.hasAttribute("data-page-hidden")).toBe(false);
  page.hide();
  expect(root.hasAttribute("data-page-hidden")).toBe(true);
  stop();
  page.show();
  expect(root.hasAttribute("data-page-hidden")).toBe(true);
  root.removeAttribute("data-page-hidden");
});
