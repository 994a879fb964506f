import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeVisibility } from "../testing/fakeVisibility";
import { parseStep, startAmbientClock, type AnimatedDocument } from "./ambientClock";

/** An animation as the clock sees it: its own time, its play state and whether it is endless. */
class FakeAnimation {
  currentTime: number;
  playState: AnimationPlayState = "running";
  endless: boolean;
  writes = 0;
  constructor(start = 0, endless = true) {
    this.currentTime = start;
    this.endless = endless;
  }
  get effect() {
    return { getComputedTiming: () => ({ iterations: this.endless ? Infinity : 1 }) };
  }
  pause() {
    this.playState = "paused";
  }
  play() {
    this.playState = "running";
  }
}

function fakeDocument(entries: [FakeAnimation, number | null][]) {
  const steps = new Map(entries);
  let started: (() => void) | null = null;
  const animated: AnimatedDocument = {
    animations: () => [...steps.keys()] as unknown as Animation[],
    stepOf: (animation) => steps.get(animation as unknown as FakeAnimation) ?? null,
    onAnimationStart: (listener) => {
      started = listener;
      return () => (started = null);
    },
  };
  const add = (animation: FakeAnimation, step: number | null) => {
    steps.set(animation, step);
    started?.();
  };
  return { animated, add };
}

/** Records every write of an animation's time as [clock time, value]. */
function track(animation: FakeAnimation, log: [number, number][]) {
  let value = animation.currentTime;
  Object.defineProperty(animation, "currentTime", {
    get: () => value,
    set: (next: number) => {
      value = next;
      animation.writes += 1;
      log.push([Date.now(), next]);
    },
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
});

afterEach(() => {
  vi.useRealTimers();
});

const now = () => Date.now();

describe("the ambient clock", () => {
  it.each([
    ["250ms", 250],
    [".5s", 500],
    ["2s", 2000],
    [" 8s ", 8000],
    ["16ms", 100],
    ["0s", null],
    ["", null],
    ["fast", null],
  ])("reads the step %j as %s", (text, step) => {
    expect(parseStep(text)).toBe(step);
  });

  it("holds the endless animations that declare a step and moves them on once per step, together", () => {
    const fast = new FakeAnimation(1200);
    const slow = new FakeAnimation(300);
    const free = new FakeAnimation(0);
    const finite = new FakeAnimation(0, false);
    const { animated } = fakeDocument([
      [fast, 500],
      [slow, 2000],
      [free, null],
      [finite, 500],
    ]);
    const log: [number, number][] = [];
    const slowLog: [number, number][] = [];
    track(fast, log);
    track(slow, slowLog);
    const stop = startAmbientClock({ visibility: fakeVisibility().visibility, document: animated, now });

    expect([fast.playState, slow.playState, free.playState, finite.playState]).toEqual([
      "paused",
      "paused",
      "running",
      "running",
    ]);
    vi.advanceTimersByTime(2000);
    // Each write lands on a whole step of the clock, from where the animation stood.
    expect(log).toEqual([
      [500, 1700],
      [1000, 2200],
      [1500, 2700],
      [2000, 3200],
    ]);
    expect(slowLog).toEqual([[2000, 2300]]);
    stop();
    expect([fast.playState, slow.playState]).toEqual(["running", "running"]);
    vi.advanceTimersByTime(2000);
    expect(fast.writes).toBe(4);
  });

  it("stands still while the page is hidden and goes on from where it stood", () => {
    const dot = new FakeAnimation(0);
    const { animated } = fakeDocument([[dot, 500]]);
    const log: [number, number][] = [];
    track(dot, log);
    const page = fakeVisibility();
    const stop = startAmbientClock({ visibility: page.visibility, document: animated, now });

    vi.advanceTimersByTime(1200);
    page.hide();
    vi.advanceTimersByTime(60_000);
    expect(vi.getTimerCount()).toBe(0);
    page.show();
    vi.advanceTimersByTime(300);
    // 1.2 s shown before, 0.3 s after: the step at 1.5 s of shown time, not a jump of a minute.
    expect(log.map(([, value]) => value)).toEqual([500, 1000, 1500]);
    stop();
  });

  it("takes in an animation that starts later and lets go of one that ends", () => {
    const first = new FakeAnimation(0);
    const { animated, add } = fakeDocument([[first, 500]]);
    const stop = startAmbientClock({ visibility: fakeVisibility().visibility, document: animated, now });
    vi.advanceTimersByTime(700);

    const later = new FakeAnimation(40);
    const log: [number, number][] = [];
    track(later, log);
    add(later, 500);
    expect(later.playState).toBe("paused");
    vi.advanceTimersByTime(300);
    expect(log).toEqual([[1000, 340]]);

    first.playState = "idle";
    later.playState = "idle";
    vi.advanceTimersByTime(500);
    // Nothing is held any more, so no timer is left waking the page.
    expect(vi.getTimerCount()).toBe(0);
    stop();
  });

  it("starts no timer while nothing declares a step", () => {
    const { animated } = fakeDocument([[new FakeAnimation(0), null]]);
    const stop = startAmbientClock({ visibility: fakeVisibility().visibility, document: animated, now });
    expect(vi.getTimerCount()).toBe(0);
    stop();
  });
});
