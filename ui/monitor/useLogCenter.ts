import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../frame/errorText";
import { initialLogCenterState, loadEnded, loadStarted, type LogCenterState } from "./logCenter";
import { fetchConnections, fetchLogs } from "./monitorBackend";

/**
 * The NAS's log and connections, loaded on mount and on refresh (never polled). A refresh while
 * a load runs starts nothing: the two replies of one load always arrive together.
 */
export function useLogCenter(): LogCenterState & { refresh: () => void } {
  const [state, setState] = useState<LogCenterState>(initialLogCenterState);
  const running = useRef(false);
  const mounted = useRef(true);

  const load = useCallback(() => {
    if (running.current) return;
    running.current = true;
    setState(loadStarted);
    Promise.all([fetchLogs(), fetchConnections()]).then(
      ([logs, connections]) => {
        running.current = false;
        console.log("[LogCenter] Logs response:", logs);
        console.log("[LogCenter] Connections response:", connections);
        if (mounted.current) setState((previous) => loadEnded(previous, { kind: "answered", logs, connections }));
      },
      (error: unknown) => {
        running.current = false;
        console.error("[LogCenter] Error:", error);
        if (mounted.current) setState((previous) => loadEnded(previous, { kind: "failed", error: errorText(error) }));
      },
    );
  }, []);

  useEffect(() => {
    mounted.current = true;
    load();
    return () => {
      mounted.current = false;
    };
  }, [load]);

  return { ...state, refresh: load };
}
