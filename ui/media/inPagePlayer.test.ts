import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { retryStuckSeeks } from "./inPagePlayer";

// A video element whose jump state and buffered ranges the test sets.
function element(buffered: Array<[number, number]>) {
  const video = document.createElement("video");
  let seeking = false;
  let time = 0;
  Object.defineProperty(video, "seeking", { get: () => seeking });
  Object.defineProperty(video, "currentTime", {
    get: () => time,
    set: (value: number) => {
      time = value;
      seeking = true;
      video.dispatchEvent(new Event("seeking"));
    },
  });
  Object.defineProperty(video, "buffered", {
    get: () => ({ length: buffered.length, start: (i: number) => buffered[i][0], end: (i: number) => buffered[i][1] }),
  });
  const land = () => {
    seeking = false;
    video.dispatchEvent(new Event("seeked"));
  };
  return { video, land };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("a jump the web view never finishes", () => {
  const start: Array<[number, number]> = [[0, 8]];
  const later: Array<[number, number]> = [[4, 8]];
  test.each([
    { case: "is asked again, a few times at most, while the place is buffered", buffered: start, lands: false, retries: 3 },
    { case: "is left alone once it lands", buffered: start, lands: true, retries: 0 },
    { case: "is left to the player when the place is not buffered yet", buffered: later, lands: false, retries: 0 },
  ])("$case", ({ buffered, lands, retries }) => {
    const { video, land } = element(buffered);
    const stop = retryStuckSeeks(video);
    const asked = vi.fn();
    video.currentTime = 0.023;
    video.addEventListener("seeking", asked);
    if (lands) land();
    vi.advanceTimersByTime(20_000);
    expect(asked).toHaveBeenCalledTimes(retries);
    expect(video.currentTime).toBeCloseTo(0.023 + retries * 0.001, 6);
    stop();
  });

  test("nothing is watched after the player is gone", () => {
    const { video } = element([[0, 8]]);
    retryStuckSeeks(video)();
    const asked = vi.fn();
    video.addEventListener("seeking", asked);
    video.currentTime = 1;
    vi.advanceTimersByTime(20_000);
    expect(asked).toHaveBeenCalledTimes(1);
  });
});
