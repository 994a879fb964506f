import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { longScrollScreens, restMs, watchLongScrolls } from "./longScrollRest";

describe("the end of a long scroll", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function scrollBy(watch: ReturnType<typeof watchLongScrolls>, from: number, screens: number, screen = 800) {
    for (let step = 1; step <= screens; step += 1) watch.scrolled(from + step * screen, screen);
    return from + screens * screen;
  }

  test("a long scroll asks once, after it has rested; a short one not at all", () => {
    const rested = vi.fn();
    const watch = watchLongScrolls(rested);
    watch.scrolled(0, 800);
    let top = scrollBy(watch, 0, longScrollScreens - 1);
    vi.advanceTimersByTime(restMs * 3);
    expect(rested).not.toHaveBeenCalled();
    // The ways up and down count alike, and add up over several scrolls.
    top = scrollBy(watch, top, 1);
    watch.scrolled(top - 400, 800);
    vi.advanceTimersByTime(restMs - 1);
    expect(rested).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(rested).toHaveBeenCalledTimes(1);
    // Counted afresh after it asked; nothing more happens at rest.
    scrollBy(watch, top, 3);
    vi.advanceTimersByTime(restMs * 10);
    expect(rested).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  test("stopping drops a pending ask", () => {
    const rested = vi.fn();
    const watch = watchLongScrolls(rested);
    watch.scrolled(0, 800);
    scrollBy(watch, 0, longScrollScreens * 2);
    watch.stop();
    vi.advanceTimersByTime(restMs * 2);
    expect(rested).not.toHaveBeenCalled();
  });
});
