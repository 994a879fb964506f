import { Box, Cpu, Info, MemoryStick, Play, RotateCw, Square } from "lucide-react";
import { formatCpu, formatMemory, formatUptime, isContainerRunning, nameParts } from "./containerRules";
import type { ContainerAction, DockerContainer } from "./dockerTypes";

export interface ContainerCardProps {
  container: DockerContainer;
  onAction: (name: string, action: ContainerAction) => void;
  onDetails: (name: string) => void;
  pending: boolean;
}

export function ContainerCard({ container, onAction, onDetails, pending }: ContainerCardProps) {
  const running = isContainerRunning(container);
  const uptime = running ? formatUptime(container.up_time) : "";
  const hasFigures = running && (container.cpu !== undefined || container.memory !== undefined);
  const { prefix, base } = nameParts(container.name);
  return (
    <div className={`docker-card${running ? " docker-card--running" : ""}`} data-container={container.name}>
      <div className="docker-card__icon">
        <Box size={18} />
      </div>
      <div className="docker-card__text">
        <div className="docker-card__name" title={container.name}>
          {prefix && <span className="docker-card__hash">{prefix}</span>}
          {base}
        </div>
        <div className="docker-card__image" title={container.image}>
          {container.image}
        </div>
        {uptime && <div className="docker-card__uptime">Up {uptime}</div>}
      </div>
      {hasFigures && (
        <div className="docker-card__figures">
          <div className="docker-card__figure">
            <Cpu size={12} />
            <span className="docker-card__figure-value">{formatCpu(container.cpu)}</span>
            <span className="docker-card__figure-label">CPU</span>
          </div>
          <div className="docker-card__figure">
            <MemoryStick size={12} />
            <span className="docker-card__figure-value">{formatMemory(container.memory ?? 0)}</span>
            <span className="docker-card__figure-label">MEM</span>
          </div>
        </div>
      )}
      <span className={`docker__badge docker__badge--${running ? "running" : "stopped"}`}>
        {running ? <Play size={10} /> : <Square size={10} />}
        {running ? "Running" : "Stopped"}
      </span>
      <div className="docker-card__actions">
        <button
          type="button"
          className="docker-card__btn"
          title="Details"
          aria-label={`Details of ${container.name}`}
          onClick={() => onDetails(container.name)}
        >
          <Info size={14} />
        </button>
        {running ? (
          <>
            <button
              type="button"
              className="docker-card__btn"
              title="Restart"
              aria-label={`Restart ${container.name}`}
              disabled={pending}
              onClick={() => onAction(container.name, "restart")}
            >
              <RotateCw size={14} className={pending ? "docker__spin" : undefined} />
            </button>
            <button
              type="button"
              className="docker-card__btn docker-card__btn--danger"
              title="Stop"
              aria-label={`Stop ${container.name}`}
              disabled={pending}
              onClick={() => onAction(container.name, "stop")}
            >
              <Square size={14} />
            </button>
          </>
        ) : (
          <button
            type="button"
            className="docker-card__btn docker-card__btn--go"
            title="Start"
            aria-label={`Start ${container.name}`}
            disabled={pending}
            onClick={() => onAction(container.name, "start")}
          >
            <Play size={14} />
          </button>
        )}
      </div>
    </div>
  );
}
