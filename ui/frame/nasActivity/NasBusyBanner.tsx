import { useEffect } from "react";
import { Hourglass } from "lucide-react";
import { observeCalls } from "../commands";
import { busyText } from "./nasActivity";
import { useNasActivity, watchNasCalls } from "./nasActivityStore";
import "./NasBusyBanner.css";

/** Mounts the watcher of NAS calls for as long as it is shown. */
export function useNasCallWatcher() {
  useEffect(() => {
    const watcher = watchNasCalls();
    observeCalls(watcher.observer);
    return () => {
      observeCalls(null);
      watcher.stop();
    };
  }, []);
}

/** A line under the title bar while a call waits for the NAS: what holds it and how long. */
export function NasBusyBanner() {
  useNasCallWatcher();
  const slow = useNasActivity((s) => s.slow);
  const answer = useNasActivity((s) => s.answer);
  if (!slow) return null;
  return (
    <div className="nas-busy" role="status" aria-live="polite">
      <Hourglass size={13} className="nas-busy__icon" />
      <span>{busyText(answer)}</span>
    </div>
  );
}
