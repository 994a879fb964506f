// The endless ambient animations (drifting backdrops, breathing lines, pulsing dots and rings)
// move slowly, yet a freely running CSS animation asks for a new frame at the display's full
// rate, and every frame recomposites the whole window; without a GPU that alone keeps several
// cores busy. An element whose endless animation may step instead declares its step in the
// custom property `--motion-step` (e.g. `--motion-step: 250ms`): the clock holds each such
// animation paused and moves it on by hand, once per step, all of them from the same timer, so
// the window draws a few frames a second instead of sixty. The keyframes and easing stay those
// of the style sheet; only the sampling rate drops. While the page is hidden the clock stands
// still, and it goes on from where it stood once shown.
import { documentVisibility, type PageVisibility } from "../visibility/pageVisibility";

/** The custom property through which an animated element declares its step. */
export const motionStepProperty = "--motion-step";

/** The shortest step the clock takes, whatever an element declares. */
export const shortestStepMs = 100;

/** Reads a CSS duration ("250ms", "0.5s"); null when it is none. */
export function parseStep(text: string): number | null {
  const match = /^\s*(\d+(?:\.\d+)?|\.\d+)(ms|s)\s*$/.exec(text);
  if (!match) return null;
  const value = Number(match[1]) * (match[2] === "s" ? 1000 : 1);
  return value > 0 ? Math.max(shortestStepMs, value) : null;
}

/** What the clock needs of the document: its animations and its endless CSS animations' steps. */
export interface AnimatedDocument {
  animations: () => Animation[];
  /** The step the animation's element declares, or null when it may not step. */
  stepOf: (animation: Animation) => number | null;
  /**
   * Calls `listener` when a CSS animation starts or the animations may have become endless again
   * (reduced motion turned off); returns the unsubscribe.
   */
  onAnimationStart: (listener: () => void) => () => void;
}

function isEndless(animation: Animation): boolean {
  return animation.effect?.getComputedTiming().iterations === Infinity;
}

export const liveDocument: AnimatedDocument = {
  animations: () => document.getAnimations(),
  stepOf: (animation) => {
    const effect = animation.effect as KeyframeEffect | null;
    const target = effect?.target;
    if (!target) return null;
    const style = getComputedStyle(target, effect.pseudoElement ?? undefined);
    return parseStep(style.getPropertyValue(motionStepProperty));
  },
  onAnimationStart: (listener) => {
    document.addEventListener("animationstart", listener, true);
    // An animation let go while reduced motion made it finite starts no new one when the
    // preference is turned off again; it is found again from here.
    const reduced =
      typeof window.matchMedia === "function" ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
    reduced?.addEventListener("change", listener);
    return () => {
      document.removeEventListener("animationstart", listener, true);
      reduced?.removeEventListener("change", listener);
    };
  },
};

export interface AmbientClockOptions {
  visibility?: PageVisibility;
  document?: AnimatedDocument;
  now?: () => number;
}

interface Held {
  step: number;
  /** The animation's own time at the clock's time zero. */
  offset: number;
  /** The last step shown, in steps of the clock's time. */
  shownStep: number;
}

/** Starts the clock over the page's animations; returns what stops it (and lets them run free). */
export function startAmbientClock(options: AmbientClockOptions = {}): () => void {
  const visibility = options.visibility ?? documentVisibility;
  const animated = options.document ?? liveDocument;
  const now = options.now ?? (() => performance.now());
  const held = new Map<Animation, Held>();
  // Time counts only while the page is shown, so a hidden stretch is no jump once shown again.
  let elapsed = 0;
  let shownSince: number | null = visibility.hidden() ? null : now();
  let timer: ReturnType<typeof setTimeout> | undefined;

  const clockTime = () => elapsed + (shownSince === null ? 0 : now() - shownSince);

  const adopt = () => {
    const time = clockTime();
    for (const animation of animated.animations()) {
      if (held.has(animation) || !isEndless(animation)) continue;
      const step = animated.stepOf(animation);
      if (step === null) continue;
      const own = Number(animation.currentTime ?? 0);
      animation.pause();
      held.set(animation, { step, offset: own - time, shownStep: Math.floor(time / step) });
    }
  };

  const advance = () => {
    const time = clockTime();
    for (const [animation, entry] of held) {
      // A removed element's animation is cancelled; one made finite (reduced motion) is let go.
      if (animation.playState === "idle" || !isEndless(animation)) {
        held.delete(animation);
        continue;
      }
      const step = Math.floor(time / entry.step);
      if (step === entry.shownStep) continue;
      entry.shownStep = step;
      animation.currentTime = entry.offset + step * entry.step;
    }
  };

  const arm = () => {
    clearTimeout(timer);
    timer = undefined;
    if (shownSince === null || held.size === 0) return;
    const time = clockTime();
    let wait = Infinity;
    for (const entry of held.values()) {
      wait = Math.min(wait, (entry.shownStep + 1) * entry.step - time);
    }
    timer = setTimeout(tick, Math.max(0, wait));
  };

  const tick = () => {
    timer = undefined;
    advance();
    arm();
  };

  const onStart = () => {
    adopt();
    arm();
  };

  const onVisibility = () => {
    if (visibility.hidden()) {
      if (shownSince !== null) elapsed += now() - shownSince;
      shownSince = null;
    } else if (shownSince === null) {
      shownSince = now();
    }
    arm();
  };

  const unsubscribeStart = animated.onAnimationStart(onStart);
  const unsubscribeVisibility = visibility.onChange(onVisibility);
  onStart();

  return () => {
    clearTimeout(timer);
    unsubscribeStart();
    unsubscribeVisibility();
    for (const animation of held.keys()) {
      if (animation.playState !== "idle") animation.play();
    }
    held.clear();
  };
}
