import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../frame/commands";
import { errorText } from "../frame/errorText";
import { emptyHistory, pushHistory, throughput } from "./dashboardFigures";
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
      () => invoke("nas_get_system_info"),
      refreshIntervalMs,
      {
        onAnswer: (info) =>
          setState((previous) => {
            const { uploadKBs, downloadKBs } = throughput(info);
            return {
              info,
              loading: false,
              error: null,
              overdue: false,
              history: pushHistory(previous.history, uploadKBs + downloadKBs),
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
