import { useEffect, useState } from "react";
import { packagesBackend } from "./backend";
import type { InstallProgress } from "./installFlow";

export const progressIntervalMs = 1_000;

/**
 * What the backend reports of the running install. Asked when the screen is shown (an install
 * started before it was left goes on) and whenever `active` changes, then every second for as
 * long as this screen's install runs or the backend reports one; each ask waits for the answer
 * to the previous one. Nothing is asked while no install runs.
 */
export function useInstallProgress(active: boolean): InstallProgress | null {
  const [progress, setProgress] = useState<InstallProgress | null>(null);

  useEffect(() => {
    let stopped = false;
    let timer: number | undefined;
    const ask = async () => {
      const result = await packagesBackend.installProgress();
      if (stopped) return;
      const next = result.ok ? result.reply : null;
      setProgress(next);
      if (active || next !== null) timer = window.setTimeout(ask, progressIntervalMs);
    };
    void ask();
    return () => {
      stopped = true;
      window.clearTimeout(timer);
    };
  }, [active]);

  return progress;
}
