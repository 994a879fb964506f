// What the Docker screen shows, worked out from the NAS's container list, resource figures and
// details. Where a rule names alternatives, a member that is missing, empty, 0 or false counts
// as absent and the next one is taken.
import { codeMeaning, isConfirmed, refusalCode } from "../nasRefusal";
import type { CallOutcome } from "../packageActions";
import type {
  ContainerAction,
  ContainerDetailsData,
  ContainerInfo,
  ContainerListReply,
  ContainerResource,
  DockerContainer,
} from "./dockerTypes";

export const refreshIntervalMs = 10_000;
/** After an action, the list is read again this much later, and the card's buttons come back. */
export const actionSettleMs = 1_500;

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function given(...values: unknown[]): string {
  for (const value of values) if (typeof value === "string" && value !== "") return value;
  return "";
}

function figure(...values: unknown[]): number {
  for (const value of values) if (typeof value === "number" && Number.isFinite(value) && value !== 0) return value;
  return 0;
}

export function toContainer(info: ContainerInfo): DockerContainer {
  const listed = Array.isArray(info.Names) ? text(info.Names[0]).replace(/^\//, "") : "";
  return {
    name: given(info.name, listed) || "unknown",
    image: given(info.image, info.Image),
    status: (given(info.status, info.state, info.State) || "unknown").toLowerCase(),
    up_time: typeof info.up_time === "number" && info.up_time > 0 ? info.up_time : 0,
  };
}

export function isContainerRunning(container: DockerContainer): boolean {
  return container.status === "running";
}

// Containers that a project recreation renamed carry twelve hex digits and "_" before the name.
const hashPrefix = /^([0-9a-f]{12}_)(.+)$/;

/** The name split into a recreation's hash prefix (empty when none) and the name proper. */
export function nameParts(name: string): { prefix: string; base: string } {
  const match = hashPrefix.exec(name);
  return match ? { prefix: match[1], base: match[2] } : { prefix: "", base: name };
}

/**
 * Each container with the CPU and memory of its resource entry: the first whose name equals
 * the container's; failing that, the only one whose name is the same without a hash prefix.
 */
export function withResources(containers: DockerContainer[], resources: ContainerResource[]): DockerContainer[] {
  return containers.map((container) => {
    let match = resources.find((resource) => resource?.name === container.name);
    if (!match) {
      const base = nameParts(container.name).base;
      const alike = resources.filter((resource) => nameParts(text(resource?.name)).base === base);
      if (alike.length === 1) match = alike[0];
    }
    if (!match) return container;
    return { ...container, cpu: figure(match.cpu, match.CPUPerc), memory: figure(match.memory, match.MemUsage) };
  });
}

export function filterContainers(list: DockerContainer[], search: string): DockerContainer[] {
  const needle = search.toLowerCase();
  return list.filter(
    (container) => container.name.toLowerCase().includes(needle) || container.image.toLowerCase().includes(needle),
  );
}

export function containerSections(filtered: DockerContainer[]): { running: DockerContainer[]; stopped: DockerContainer[] } {
  return {
    running: filtered.filter(isContainerRunning),
    stopped: filtered.filter((container) => !isContainerRunning(container)),
  };
}

/** Counted over the whole list, whatever the search hides. */
export function containerStats(list: DockerContainer[]): { total: number; running: number; stopped: number } {
  const running = list.filter(isContainerRunning).length;
  return { total: list.length, running, stopped: list.length - running };
}

export function emptyContainersText(search: string): string {
  return search ? "No containers match your search" : "No Docker containers found";
}

export function formatUptime(seconds: number | undefined): string {
  if (seconds === undefined || !(seconds > 0)) return "";
  const days = Math.floor(seconds / 86_400);
  const hours = Math.floor((seconds % 86_400) / 3_600);
  const minutes = Math.floor((seconds % 3_600) / 60);
  if (days > 0) return `${days}d ${hours}h`;
  if (hours > 0) return `${hours}h ${minutes}m`;
  return `${minutes}m`;
}

const KiB = 1024;
const MiB = KiB * 1024;
const GiB = MiB * 1024;

export function formatMemory(bytes: number | undefined): string {
  if (!bytes) return "—";
  if (bytes > GiB) return `${(bytes / GiB).toFixed(1)} GB`;
  if (bytes > MiB) return `${(bytes / MiB).toFixed(0)} MB`;
  return `${(bytes / KiB).toFixed(0)} KB`;
}

export function formatCpu(percent: number | undefined): string {
  return percent === undefined ? "—" : `${percent.toFixed(1)}%`;
}

// The NAS answers these when it has no container service to offer: 102, the API is not there
// (the package is not installed, or stopped); 109 and 119, as it answers while the package
// starts or stops.
const unavailableCodes = new Set([102, 109, 119]);

export type ListOutcome =
  | { kind: "list"; containers: DockerContainer[] }
  | { kind: "unavailable" }
  | { kind: "error"; text: string };

export function listOutcome(outcome: CallOutcome<ContainerListReply>): ListOutcome {
  if (!outcome.ok) return { kind: "error", text: outcome.error || "Failed to load containers" };
  const reply = outcome.reply;
  if (isConfirmed(reply)) {
    const containers = reply.data?.containers;
    return { kind: "list", containers: Array.isArray(containers) ? containers.map(toContainer) : [] };
  }
  const code = refusalCode(reply);
  if (code !== null && unavailableCodes.has(code)) return { kind: "unavailable" };
  return { kind: "error", text: `Docker API error: ${refusalJson(reply?.error, "Unknown")}` };
}

function refusalJson(error: { code?: number } | undefined, missing: string): string {
  if (error === undefined) return JSON.stringify(missing);
  const meaning = typeof error.code === "number" ? codeMeaning(error.code) : null;
  return meaning ? `${JSON.stringify(error)} (${meaning})` : JSON.stringify(error);
}

/** The banner after an action, or null when the NAS did it. */
export function actionError(
  action: ContainerAction,
  name: string,
  outcome: CallOutcome<{ success?: boolean; error?: { code?: number } }>,
): string | null {
  const start = `Failed to ${action} "${name}": `;
  if (!outcome.ok) return start + outcome.error;
  if (isConfirmed(outcome.reply)) return null;
  return start + refusalJson(outcome.reply?.error, "Unknown error");
}

export interface DetailRow {
  label: string;
  value: string;
}

/**
 * The rows of the details panel. Environment variables are left out: they often carry
 * passwords and keys.
 */
export function detailRows(data: ContainerDetailsData | undefined): DetailRow[] {
  const details = data?.details ?? {};
  const profile = data?.profile ?? {};
  const rows: DetailRow[] = [];
  const add = (label: string, value: string) => {
    if (value) rows.push({ label, value });
  };
  add("ID", text(details.Id).slice(0, 12));
  add("Image", given(details.Config?.Image, profile.image));
  add("State", text(details.State?.Status));
  add("Started", text(details.State?.StartedAt));
  add("Created", text(details.Created));
  add("Restart policy", text(details.HostConfig?.RestartPolicy?.Name));
  const networks = Object.entries(details.NetworkSettings?.Networks ?? {}).map(([network, settings]) =>
    settings?.IPAddress ? `${network} (${settings.IPAddress})` : network,
  );
  add("Network", networks.join(", ") || text(details.HostConfig?.NetworkMode));
  const ports = (Array.isArray(profile.port_bindings) ? profile.port_bindings : []).map(
    (port) => `${port.host_port ?? "?"} → ${port.container_port ?? "?"}/${port.type || "tcp"}`,
  );
  add("Ports", ports.join(", "));
  const volumes = (Array.isArray(profile.volume_bindings) ? profile.volume_bindings : []).map(
    (volume) => `${volume.host_volume_file ?? "?"} → ${volume.mount_point ?? "?"}${volume.type ? ` (${volume.type})` : ""}`,
  );
  add("Volumes", volumes.join(", "));
  return rows;
}
