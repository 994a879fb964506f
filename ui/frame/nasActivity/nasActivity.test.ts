import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { busyText, waitsForTheSession, type NasActivityAnswer } from "./nasActivity";
import { fakeVisibility } from "../testing/fakeVisibility";
import { useNasActivity, watchNasCalls } from "./nasActivityStore";

const installing = (overrides: Partial<NonNullable<NasActivityAnswer["holder"]>> = {}, waiting = 0): NasActivityAnswer => ({
  holder: {
    command: "package_install",
    subject: "NoteStation",
    stage: "downloading",
    step: 3,
    steps: 40,
    percent: 45.4,
    elapsed_ms: 9_000,
    ...overrides,
  },
  waiting,
});

describe("the busy line", () => {
  test.each<[NasActivityAnswer | null, string]>([
    [null, "Waiting for the NAS to answer..."],
    [{ holder: null, waiting: 0 }, "Waiting for the NAS to answer..."],
    [{ holder: null, waiting: 2 }, "Waiting for the NAS to finish an earlier request (2 waiting)."],
    [installing(), "Installing package NoteStation: downloading, 45%."],
    [installing({ percent: null }), "Installing package NoteStation: downloading (check 3 of 40)."],
    [installing({ stage: "installing" }, 1), "Installing package NoteStation: installing on the NAS. One more request waits for it."],
    [installing({ stage: "starting" }, 3), "Installing package NoteStation: starting. 3 more requests wait for it."],
    [{ holder: { ...installing().holder!, command: "media_scan_folder" }, waiting: 0 }, "The NAS is busy with media scan folder."],
  ])("%j reads %j", (answer, text) => {
    expect(busyText(answer)).toBe(text);
  });

  test.each([
    ["docker_list", true],
    ["package_install", true],
    ["media_get_thumbnail_url", true],
    ["nas_login", true],
    ["nas_activity", false],
    ["get_proxy_port", false],
    ["secure_load", false],
    ["window:minimize", false],
  ])("%s waits for the session: %s", (name, waits) => {
    expect(waitsForTheSession(name)).toBe(waits);
  });
});

describe("watching calls", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useNasActivity.getState().reset();
  });
  afterEach(() => vi.useRealTimers());

  test("asks nothing while calls are quick, and every second while one waits", async () => {
    const ask = vi.fn(async () => installing());
    const watcher = watchNasCalls(ask);
    const quick = watcher.observer("docker_list");
    await vi.advanceTimersByTimeAsync(1_000);
    quick();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ask).not.toHaveBeenCalled();
    expect(useNasActivity.getState().slow).toBe(false);

    const slow = watcher.observer("docker_list");
    await vi.advanceTimersByTimeAsync(1_499);
    expect(ask).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(ask).toHaveBeenCalledTimes(1);
    expect(useNasActivity.getState()).toMatchObject({ slow: true, answer: installing() });
    await vi.advanceTimersByTimeAsync(3_000);
    expect(ask).toHaveBeenCalledTimes(4);

    slow();
    expect(useNasActivity.getState()).toMatchObject({ slow: false, answer: null });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ask).toHaveBeenCalledTimes(4);
    watcher.stop();
  });

  test("an ask that hangs is not joined by another", async () => {
    let release!: (answer: NasActivityAnswer) => void;
    const ask = vi.fn(() => new Promise<NasActivityAnswer>((resolve) => (release = resolve)));
    const watcher = watchNasCalls(ask);
    watcher.observer("package_install");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ask).toHaveBeenCalledTimes(1);
    release(installing());
    await vi.advanceTimersByTimeAsync(1_000);
    expect(ask).toHaveBeenCalledTimes(2);
    watcher.stop();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ask).toHaveBeenCalledTimes(2);
  });

  test("calls that do not wait for the session are not followed", async () => {
    const ask = vi.fn(async () => installing());
    const watcher = watchNasCalls(ask);
    watcher.observer("nas_activity");
    watcher.observer("get_proxy_port");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ask).not.toHaveBeenCalled();
    watcher.stop();
  });

  test("asks nothing while the window is hidden, and again once it is shown", async () => {
    const ask = vi.fn(async () => installing());
    const page = fakeVisibility();
    const watcher = watchNasCalls(ask, page.visibility);
    watcher.observer("package_install");
    await vi.advanceTimersByTimeAsync(2_500);
    expect(ask).toHaveBeenCalledTimes(2);
    page.hide();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(ask).toHaveBeenCalledTimes(2);
    page.show();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(ask).toHaveBeenCalledTimes(3);
    watcher.stop();
    expect(page.listenerCount()).toBe(0);
  });
});
