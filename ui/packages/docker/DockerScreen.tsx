import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { AlertCircle, Box, RefreshCw, Search } from "lucide-react";
import { dockerBackend } from "../backend";
import { StatTiles } from "../StatTiles";
import { ContainerCard } from "./ContainerCard";
import { ContainerDetails } from "./ContainerDetails";
import {
  actionError,
  actionSettleMs,
  containerSections,
  containerStats,
  emptyContainersText,
  filterContainers,
} from "./containerRules";
import type { ContainerAction } from "./dockerTypes";
import { useContainers } from "./useContainers";
import "./Docker.css";

function Heading() {
  return (
    <h2 className="docker__heading">
      <Box size={16} />
      Docker
    </h2>
  );
}

export function DockerScreen() {
  const { containers, loading, error, available, reload, setError } = useContainers();
  const [search, setSearch] = useState("");
  const [pending, setPending] = useState<string | null>(null);
  const [inspected, setInspected] = useState<string | null>(null);
  const timers = useRef<number[]>([]);

  useEffect(
    () => () => {
      for (const timer of timers.current) window.clearTimeout(timer);
    },
    [],
  );

  const later = useCallback((ms: number, run: () => void) => {
    timers.current.push(window.setTimeout(run, ms));
  }, []);

  const runContainerAction = useCallback(
    async (name: string, action: ContainerAction) => {
      setPending(name);
      const outcome = await dockerBackend.action(action, name);
      const failure = actionError(action, name, outcome);
      if (failure === null) later(actionSettleMs, reload);
      else setError(failure);
      later(actionSettleMs, () => setPending((current) => (current === name ? null : current)));
    },
    [later, reload, setError],
  );

  const filtered = useMemo(() => filterContainers(containers, search), [containers, search]);
  const sections = useMemo(() => containerSections(filtered), [filtered]);
  const stats = useMemo(() => containerStats(containers), [containers]);
  const closeDetails = useCallback(() => setInspected(null), []);

  if (!available && !loading) {
    return (
      <div className="docker">
        <div className="docker__header">
          <Heading />
        </div>
        <div className="docker__unavailable">
          <Box size={64} className="docker__unavailable-icon" />
          <h3>Docker Not Available</h3>
          <p>
            Container Manager (Docker) is not installed or not running on this NAS. Install it from Package Center to
            manage containers.
          </p>
        </div>
      </div>
    );
  }

  const card = (container: (typeof containers)[number]) => (
    <ContainerCard
      key={container.name}
      container={container}
      pending={pending === container.name}
      onAction={(name, action) => void runContainerAction(name, action)}
      onDetails={setInspected}
    />
  );

  return (
    <div className={`docker${inspected ? " docker--inspecting" : ""}`}>
      <div className="docker__main">
        <div className="docker__header">
          <Heading />
          <div className="docker__tools">
            <div className="docker__search">
              <Search size={14} className="docker__search-icon" />
              <input
                type="text"
                value={search}
                placeholder="Search containers..."
                aria-label="Search containers"
                onChange={(event) => setSearch(event.target.value)}
              />
            </div>
            <button type="button" className="btn btn-ghost btn-icon" title="Refresh" onClick={reload}>
              <RefreshCw size={14} className={loading ? "docker__spin" : undefined} />
            </button>
          </div>
        </div>

        {error !== null && (
          <div className="docker__error" role="alert">
            <AlertCircle size={14} />
            <span>{error}</span>
          </div>
        )}

        <StatTiles block="docker" counts={stats} />

        <div className="docker__list">
          {sections.running.length > 0 && <div className="docker__section-label">Running ({sections.running.length})</div>}
          {sections.running.map(card)}
          {sections.stopped.length > 0 && <div className="docker__section-label">Stopped ({sections.stopped.length})</div>}
          {sections.stopped.map(card)}
          {!loading && filtered.length === 0 && (
            <div className="docker__empty">
              <Box size={28} />
              {emptyContainersText(search)}
            </div>
          )}
        </div>
      </div>
      {inspected !== null && (
        <ContainerDetails
          name={inspected}
          container={containers.find((container) => container.name === inspected) ?? null}
          onClose={closeDetails}
        />
      )}
    </div>
  );
}
