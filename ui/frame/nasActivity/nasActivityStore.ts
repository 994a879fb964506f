import { create } from "zustand";
import { invoke } from "../commands";
import { registerStore } from "../stores";
import { documentVisibility, type PageVisibility } from "../visibility/pageVisibility";
import "./commands";
import { activityPollMs, slowCallMs, waitsForTheSession, type NasActivityAnswer } from "./nasActivity";

export interface NasActivityState {
  /** Some call has waited for the NAS longer than slowCallMs. */
  slow: boolean;
  /** The backend's last word on what holds the NAS, while a call is slow. */
  answer: NasActivityAnswer | null;
  reset: () => void;
}

export const useNasActivity = create<NasActivityState>()((set) => ({
  slow: false,
  answer: null,
  reset: () => set({ slow: false, answer: null }),
}));

registerStore(() => useNasActivity.getState().reset(), "app");

/**
 * Follows the calls that wait for the NAS session. Nothing is asked while none has waited
 * long; while one has, the backend is asked every second what holds the NAS, each ask after
 * the previous answer, and not while the window is hidden (nobody reads the line then).
 * Returns the observer for observeCalls and a stop function.
 */
export function watchNasCalls(
  ask: () => Promise<NasActivityAnswer> = () => invoke("nas_activity"),
  visibility: PageVisibility = documentVisibility,
) {
  const pending = new Map<number, number>(); // call -> when it started
  let nextCall = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let asking = false;
  let stopped = false;

  const anySlow = () => {
    const now = Date.now();
    for (const since of pending.values()) if (now - since >= slowCallMs) return true;
    return false;
  };

  const schedule = () => {
    clearTimeout(timer);
    timer = undefined;
    if (stopped || asking || pending.size === 0 || visibility.hidden()) return;
    if (anySlow()) {
      timer = setTimeout(() => void askNow(), activityPollMs);
      return;
    }
    const oldest = Math.min(...pending.values());
    timer = setTimeout(() => void askNow(), Math.max(0, oldest + slowCallMs - Date.now()));
  };

  const askNow = async () => {
    timer = undefined;
    if (stopped || !anySlow()) return;
    useNasActivity.setState({ slow: true });
    asking = true;
    try {
      const answer = await ask();
      if (!stopped && anySlow()) useNasActivity.setState({ answer });
    } catch {
      // The question failing changes nothing: the line goes on saying the call waits.
    } finally {
      asking = false;
    }
    schedule();
  };

  const unsubscribe = visibility.onChange(schedule);

  const observer = (name: string) => {
    if (!waitsForTheSession(name)) return () => {};
    const call = nextCall++;
    pending.set(call, Date.now());
    schedule();
    return () => {
      if (!pending.delete(call)) return;
      if (!anySlow()) useNasActivity.setState({ slow: false, answer: null });
      schedule();
    };
  };

  const stop = () => {
    stopped = true;
    unsubscribe();
    clearTimeout(timer);
    pending.clear();
    useNasActivity.setState({ slow: false, answer: null });
  };

  return { observer, stop };
}
