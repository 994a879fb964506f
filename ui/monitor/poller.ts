// Calls a fetch now and then every `intervalMs` until stopped, but not while the window is
// hidden: a tick that fell due meanwhile comes when it is shown again. A tick that falls due
// while the previous call is still running sends nothing (calls must not pile up behind the
// session lock) and is reported as overdue instead. Outcomes that arrive after stop() are
// dropped.
import { documentVisibility, startVisibleInterval, type PageVisibility } from "../frame/visibility/pageVisibility";

export interface PollerEvents<T> {
  onAnswer: (value: T) => void;
  onFailure: (error: unknown) => void;
  onOverdue: () => void;
}

export interface Poller {
  /** Starts a call at once unless one is running; false when it did not. */
  refresh: () => boolean;
  stop: () => void;
}

export function startPoller<T>(
  fetch: () => Promise<T>,
  intervalMs: number,
  events: PollerEvents<T>,
  visibility: PageVisibility = documentVisibility,
): Poller {
  let running = false;
  let stopped = false;

  const refresh = (): boolean => {
    if (running || stopped) return false;
    running = true;
    let call: Promise<T>;
    try {
      call = fetch();
    } catch (error) {
      call = Promise.reject(error);
    }
    call.then(
      (value) => {
        running = false;
        if (!stopped) events.onAnswer(value);
      },
      (error: unknown) => {
        running = false;
        if (!stopped) events.onFailure(error);
      },
    );
    return true;
  };

  const ticks = startVisibleInterval(
    () => {
      if (!refresh()) events.onOverdue();
    },
    intervalMs,
    visibility,
  );
  refresh();

  return {
    refresh,
    stop: () => {
      stopped = true;
      ticks.stop();
    },
  };
}
