import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../frame/errorText";
import { fetchSystemInfo } from "./monitorBackend";
import { startPoller, type Poller } from "./poller";
import {
  answerArrived,
  initialResourceMonitorState,
  pollFailed,
  pollIntervalMs,
  pollOverdue,
  type ResourceMonitorState,
} from "./resourceMonitorState";

/** The Resource Monitor's figures, read on mount and every 5 s while mounted. */
export function useResourceMonitor(): ResourceMonitorState & { refresh: () => void } {
  const [state, setState] = useState<ResourceMonitorState>(initialResourceMonitorState);
  const poller = useRef<Poller | null>(null);

  useEffect(() => {
    const current = startPoller(fetchSystemInfo, pollIntervalMs, {
      // The time is taken when the answer arrives: the samples are spaced as they came.
      onAnswer: (info) => {
        const time = Date.now();
        setState((previous) => answerArrived(previous, info, time));
      },
      onFailure: (error) => setState((previous) => pollFailed(previous, errorText(error))),
      onOverdue: () => setState(pollOverdue),
    });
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
