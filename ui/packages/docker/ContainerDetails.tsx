import { useEffect, useState } from "react";
import { Box, LoaderCircle, X } from "lucide-react";
import { dockerBackend } from "../backend";
import { isConfirmed, refusalText } from "../nasRefusal";
import { detailRows, formatCpu, formatMemory, formatUptime, isContainerRunning, type DetailRow } from "./containerRules";
import type { DockerContainer } from "./dockerTypes";

type Loaded = { kind: "loading" } | { kind: "rows"; rows: DetailRow[] } | { kind: "error"; text: string };

export interface ContainerDetailsProps {
  name: string;
  /** The container as the list shows it now, for its live figures; null once it is gone. */
  container: DockerContainer | null;
  onClose: () => void;
}

/** One container's details, read from the NAS when the panel opens. */
export function ContainerDetails({ name, container, onClose }: ContainerDetailsProps) {
  const [loaded, setLoaded] = useState<Loaded>({ kind: "loading" });

  useEffect(() => {
    let current = true;
    setLoaded({ kind: "loading" });
    void dockerBackend.details(name).then((result) => {
      if (!current) return;
      if (!result.ok) setLoaded({ kind: "error", text: result.error || "Could not read the container's details." });
      else if (!isConfirmed(result.reply))
        setLoaded({ kind: "error", text: `The NAS refused the container's details (${refusalText(result.reply)}).` });
      else setLoaded({ kind: "rows", rows: detailRows(result.reply.data) });
    });
    return () => {
      current = false;
    };
  }, [name]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

  const running = container !== null && isContainerRunning(container);
  return (
    <aside className="docker-details" aria-label={`Details of ${name}`}>
      <header className="docker-details__header">
        <Box size={16} />
        <h3 className="docker-details__title" title={name}>
          {name}
        </h3>
        <button type="button" className="btn btn-ghost btn-icon" title="Close" onClick={onClose}>
          <X size={14} />
        </button>
      </header>
      {container && (
        <div className="docker-details__figures">
          <div>
            <span className="docker-details__label">CPU</span>
            <span>{running ? formatCpu(container.cpu) : "—"}</span>
          </div>
          <div>
            <span className="docker-details__label">Memory</span>
            <span>{running ? formatMemory(container.memory) : "—"}</span>
          </div>
          <div>
            <span className="docker-details__label">Uptime</span>
            <span>{running ? formatUptime(container.up_time) || "—" : "Stopped"}</span>
          </div>
        </div>
      )}
      {loaded.kind === "loading" && (
        <div className="docker-details__note">
          <LoaderCircle size={14} className="docker__spin" /> Loading details...
        </div>
      )}
      {loaded.kind === "error" && <div className="docker-details__note docker-details__note--error">{loaded.text}</div>}
      {loaded.kind === "rows" && (
        <dl className="docker-details__rows">
          {loaded.rows.map((row) => (
            <div key={row.label} className="docker-details__row">
              <dt>{row.label}</dt>
              <dd>{row.value}</dd>
            </div>
          ))}
        </dl>
      )}
    </aside>
  );
}
