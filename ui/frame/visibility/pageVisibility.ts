// Whether the window is shown, as the page sees it (a minimised or hidden window reports the
// page hidden), and the timers that stand still while it is not: nothing the user cannot see
// is worth a wake-up, a NAS request or a frame.
import { useEffect, useState } from "react";

export interface PageVisibility {
  hidden: () => boolean;
  /** Calls `listener` whenever the page is shown or hidden; returns the unsubscribe. */
  onChange: (listener: () => void) => () => void;
}

export const documentVisibility: PageVisibility = {
  hidden: () => document.visibilityState === "hidden",
  onChange: (listener) => {
    document.addEventListener("visibilitychange", listener);
    return () => document.removeEventListener("visibilitychange", listener);
  },
};

export interface VisibleInterval {
  stop: () => void;
}

/**
 * Calls `tick` every `intervalMs` while the page is shown. While it is hidden nothing runs;
 * once shown again, a tick that fell due meanwhile runs at once and the period starts over from
 * there, and one that had not waits for the rest of its period.
 */
export function startVisibleInterval(
  tick: () => void,
  intervalMs: number,
  visibility: PageVisibility = documentVisibility,
): VisibleInterval {
  let due = Date.now() + intervalMs;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let stopped = false;

  const arm = () => {
    clearTimeout(timer);
    timer = undefined;
    if (stopped || visibility.hidden()) return;
    timer = setTimeout(fire, Math.max(0, due - Date.now()));
  };

  const fire = () => {
    timer = undefined;
    if (stopped || visibility.hidden()) return;
    due = Date.now() + intervalMs;
    try {
      tick();
    } finally {
      arm();
    }
  };

  const unsubscribe = visibility.onChange(arm);
  arm();

  return {
    stop: () => {
      stopped = true;
      clearTimeout(timer);
      unsubscribe();
    },
  };
}

/** Resolves once the page is shown: at once when it is. */
export function whenShown(visibility: PageVisibility = documentVisibility): Promise<void> {
  if (!visibility.hidden()) return Promise.resolve();
  return new Promise((resolve) => {
    const unsubscribe = visibility.onChange(() => {
      if (visibility.hidden()) return;
      unsubscribe();
      resolve();
    });
  });
}

/** True while the page is shown; the component renders again when that changes. */
export function usePageShown(visibility: PageVisibility = documentVisibility): boolean {
  const [shown, setShown] = useState(() => !visibility.hidden());
  useEffect(() => {
    const follow = () => setShown(!visibility.hidden());
    follow();
    return visibility.onChange(follow);
  }, [visibility]);
  return shown;
}

/**
 * Marks the document root with `data-page-hidden` while the page is hidden, so that the styles
 * can hold every endless animation still (they go on from where they stopped once shown).
 */
export function markPageHidden(visibility: PageVisibility = documentVisibility): () => void {
  const mark = () => document.documentElement.toggleAttribute("data-page-hidden", visibility.hidden());
  mark();
  return visibility.onChange(mark);
}
