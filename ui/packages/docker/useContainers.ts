import { useCallback, useEffect, useRef, useState } from "react";
import { usePageShown } from "../../frame/visibility/pageVisibility";
import { dockerBackend } from "../backend";
import { listOutcome, refreshIntervalMs, withResources } from "./containerRules";
import type { DockerContainer } from "./dockerTypes";

export interface ContainersState {
  containers: DockerContainer[];
  loading: boolean;
  error: string | null;
  /** False once the NAS has answered that it has no container service. */
  available: boolean;
}

const initialState: ContainersState = { containers: [], loading: true, error: null, available: true };

/**
 * The NAS's containers with their figures, read when the screen is shown and every 10 s while
 * it is shown and the window is not hidden. A load (the list, then the figures) never starts
 * while the previous one runs: a tick that falls due meanwhile is dropped, a reload that was
 * asked for (Refresh, or after an action) follows once the running load ends.
 */
export function useContainers() {
  const [state, setState] = useState<ContainersState>(initialState);
  const running = useRef(false);
  const wanted = useRef(false);
  const mounted = useRef(true);
  const visible = usePageShown();

  const loadOnce = useCallback(async () => {
    setState((s) => ({ ...s, loading: true, error: null }));
    const outcome = listOutcome(await dockerBackend.list());
    if (!mounted.current) return;
    if (outcome.kind === "unavailable") {
      setState((s) => ({ ...s, loading: false, available: false }));
      return;
    }
    if (outcome.kind === "error") {
      setState((s) => ({ ...s, loading: false, error: outcome.text }));
      return;
    }
    setState((s) => ({ ...s, containers: outcome.containers, available: true }));
    const figures = await dockerBackend.resources();
    if (!mounted.current) return;
    const resources = figures.ok && figures.reply?.success === true ? figures.reply.data?.resources : undefined;
    setState((s) => ({
      ...s,
      loading: false,
      containers: Array.isArray(resources) ? withResources(outcome.containers, resources) : outcome.containers,
    }));
  }, []);

  const load = useCallback(
    async (queue: boolean) => {
      if (running.current) {
        if (queue) wanted.current = true;
        return;
      }
      running.current = true;
      try {
        do {
          wanted.current = false;
          await loadOnce();
        } while (wanted.current && mounted.current);
      } finally {
        running.current = false;
      }
    },
    [loadOnce],
  );

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!visible) return;
    void load(true);
    const timer = window.setInterval(() => void load(false), refreshIntervalMs);
    return () => window.clearInterval(timer);
  }, [visible, load]);

  const reload = useCallback(() => void load(true), [load]);
  const setError = useCallback((error: string | null) => setState((s) => ({ ...s, error })), []);

  return { ...state, reload, setError };
}
