// A long scroll through the timeline leaves the web view's process holding memory that the
// pictures scrolled past no longer use. Once such a scroll has come to rest, the process is asked
// to give it back, once; a timer runs only while scrolling.

/** How long the timeline must be still before the scroll counts as ended. */
export const restMs = 1000;
/** How far (in screen heights, both ways together) a scroll must have gone to count as long. */
export const longScrollScreens = 20;

export interface LongScrollWatch {
  /** Tells of a scroll to `top`, in a view `screen` pixels high. */
  scrolled: (top: number, screen: number) => void;
  stop: () => void;
}

export function watchLongScrolls(rested: () => void): LongScrollWatch {
  let screens = 0;
  let lastTop: number | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const stop = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    scrolled(top, screen) {
      if (lastTop !== null && screen > 0) screens += Math.abs(top - lastTop) / screen;
      lastTop = top;
      stop();
      timer = setTimeout(() => {
        timer = null;
        if (screens < longScrollScreens) return;
        screens = 0;
        rested();
      }, restMs);
    },
    stop,
  };
}
