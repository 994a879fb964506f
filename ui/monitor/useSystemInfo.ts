import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../frame/errorText";
import { emptyHistory, pushHistory, throughput } from "./dashboardFigures";
import { fetchSystemInfo } from "./monitorBackend";
import { startPoller, type Poller } from "./poller";
import type { SystemInfo } from "./systemInfo";

export const refreshIntervalMs = 10_000;

export interface SystemInfoState {
  info: SystemInfo | null;
  loading: boolean;
  error: string | null;
  /** A call has been running past the next refresh. */
  overdue: boolean;
  history: number[];
}

const initialState: SystemInfoState = {
  info: null,
  loading: true,
  error: null,
  overdue: false,
  history: emptyHistory(),
};

/** The system figures of the current NAS, read on mount and every 10 s while mounted. */
export function useSystemInfo(): SystemInfoState & { refresh: () => void } {
  const [state, setState] = useState<SystemInfoState>(initialState);
  const poller = useRef<Poller | null>(null);

  useEffect(() => {
    const current = startPoller(
      fetchSystemInfo,
      refreshIntervalMs,
      {
        onAnswer: (info) =>
          setState((previous) => {
            // An answer without rates adds no bar: a missing rate is not a rate of 0.
            const rates = throughput(info);
            return {
              info,
              loading: false,
              error: null,
              overdue: false,
              history: rates ? pushHistory(previous.history, rates.uploadKBs + rates.downloadKBs) : previous.history,
            };
          }),
        onFailure: (error) =>
          setState((previous) => ({
            ...previous,
            loading: false,
            overdue: false,
            error: errorText(error) || "Failed to fetch data",
          })),
        onOverdue: () => setState((previous) => ({ ...previous, overdue: true })),
      },
    );
    poller.current = current;
    return () => {
      current.stop();
      poller.current = null;
    };
  }, []);

  const refresh = useCallback(() => {
    poller.current?.refresh();
  }, []);

  return { ...state, refresh };
}
