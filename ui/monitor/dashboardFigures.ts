// What the Dashboard draws, worked out from one system-information answer. A member that is
// missing, empty, 0 or false counts as absent and the next alternative is taken.
import type { NasConnection } from "../servers/connectionStore";
import { networkTotals } from "./figures";
import type { DiskEntry, InstalledPackage, SystemInfo, VolumeEntry } from "./systemInfo";

const KiB = 1024;
const MiB = KiB * 1024;
const GiB = MiB * 1024;
const TiB = GiB * 1024;

function num(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The items of a list that are objects; a null or a value of another type is skipped. */
function records<T>(value: unknown): T[] {
  if (!Array.isArray(value)) return [];
  return value.filter((item): item is T => typeof item === "object" && item !== null && !Array.isArray(item));
}

/** A number stays; a text gives its leading decimal digits; anything else is 0. */
export function toNumber(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value === "string") {
    const digits = /^\s*(\d+)/.exec(value);
    return digits ? Number(digits[1]) : 0;
  }
  return 0;
}

export function formatCapacity(bytes: number): string {
  if (bytes <= 0) return "0 B";
  if (bytes >= TiB) return `${(bytes / TiB).toFixed(1)} TB`;
  if (bytes >= GiB) return `${Math.round(bytes / GiB)} GB`;
  return `${Math.round(bytes / MiB)} MB`;
}

export function formatUptime(seconds: number): string {
  if (seconds <= 0) return "";
  const days = Math.floor(seconds / 86_400);
  const hours = Math.floor((seconds % 86_400) / 3_600);
  return days >= 1 ? `${days} Days, ${hours} Hours` : `${hours} Hours`;
}

export function cpuPercent(info: SystemInfo | null): number {
  const cpu = info?.utilization?.cpu;
  return Math.min(num(cpu?.user_load) + num(cpu?.system_load), 100);
}

export interface MemoryFigures {
  usedMiB: number;
  totalMiB: number;
  percent: number;
}

export function memoryFigures(info: SystemInfo | null): MemoryFigures {
  const memory = info?.utilization?.memory;
  const total = num(memory?.total_real);
  const used = total - num(memory?.avail_real) - num(memory?.buffer) - num(memory?.cached);
  return {
    usedMiB: Math.round(used / KiB),
    totalMiB: Math.round(total / KiB),
    percent: total > 0 ? Math.round((used / total) * 100) : 0,
  };
}

export function memoryCaption({ usedMiB, totalMiB }: MemoryFigures): string {
  if (usedMiB <= 0) return "— / — GB";
  return `${(usedMiB / 1024).toFixed(1)} / ${(totalMiB / 1024).toFixed(0)} GB`;
}

export interface Throughput {
  uploadKBs: number;
  downloadKBs: number;
}

/**
 * The NAS's throughput in whole KB/s (the "total" entry alone when the NAS lists one); null
 * when the NAS gave no rates.
 */
export function throughput(info: SystemInfo | null): Throughput | null {
  const rates = networkTotals(info?.utilization?.network);
  if (rates === null) return null;
  return { uploadKBs: Math.round(rates.tx / KiB), downloadKBs: Math.round(rates.rx / KiB) };
}

export const historyLength = 30;

export function emptyHistory(): number[] {
  return new Array<number>(historyLength).fill(0);
}

export function pushHistory(history: readonly number[], value: number): number[] {
  return [...history.slice(1), value];
}

/** Bar heights in percent of the bar area. */
export function barHeights(history: readonly number[]): number[] {
  const max = Math.max(1, ...history);
  return history.map((value) => Math.max(3, (value / max) * 100));
}

export interface VolumeSummary {
  id: string;
  name: string;
  totalBytes: number;
  usedBytes: number;
  total: string;
  used: string;
  percent: number;
  status: string;
  fs_type: string;
}

export function volumeSummaries(info: SystemInfo | null): VolumeSummary[] {
  return records<VolumeEntry>(info?.storage?.volumes).map((volume) => {
    const id = text(volume?.id) || text(volume?.vol_path) || "Volume";
    const totalBytes = toNumber(volume?.size?.total);
    const usedBytes = toNumber(volume?.size?.used);
    return {
      id,
      name: id.replace("/volume", "volume_"),
      totalBytes,
      usedBytes,
      total: formatCapacity(totalBytes),
      used: formatCapacity(usedBytes),
      percent: totalBytes > 0 ? Math.round((usedBytes / totalBytes) * 100) : 0,
      status: text(volume?.status) || "normal",
      fs_type: text(volume?.fs_type),
    };
  });
}

export interface StorageTotals {
  totalBytes: number;
  usedBytes: number;
  percent: number;
}

export function storageTotals(volumes: readonly VolumeSummary[]): StorageTotals {
  const totalBytes = volumes.reduce((sum, volume) => sum + volume.totalBytes, 0);
  const usedBytes = volumes.reduce((sum, volume) => sum + volume.usedBytes, 0);
  return {
    totalBytes,
    usedBytes,
    percent: totalBytes > 0 ? Math.round((usedBytes / totalBytes) * 100) : 0,
  };
}

export function volumeFillClass(percent: number): string {
  if (percent > 90) return "storage-vol-row__fill storage-vol-row__fill--red";
  if (percent > 70) return "storage-vol-row__fill storage-vol-row__fill--amber";
  return "storage-vol-row__fill";
}

export interface DiskSummary {
  id: string;
  name: string;
  model: string;
  vendor: string;
  status: string;
  temp: number;
  size: number;
  slot: number;
}

export function diskSummaries(info: SystemInfo | null): DiskSummary[] {
  return records<DiskEntry>(info?.storage?.disks).map((disk, index) => {
    const slot = index + 1;
    return {
      id: text(disk?.id) || `disk_${slot}`,
      name: text(disk?.name) || `Bay ${slot}`,
      model: text(disk?.model) || "Unknown",
      vendor: text(disk?.vendor),
      status: text(disk?.status) || text(disk?.smart_status) || "normal",
      temp: num(disk?.temp) || num(disk?.temperature),
      size: toNumber(disk?.size_total),
      slot,
    };
  });
}

export function isDiskHealthy(status: string): boolean {
  return status === "normal" || status === "initialized";
}

export function fileSystemLabel(volumes: readonly VolumeSummary[]): string {
  return volumes.length > 0 ? volumes[0].fs_type.toUpperCase() : "";
}

export interface Identity {
  model: string;
  dsmVersion: string;
  hostname: string;
  uptime: string;
  temperature: number;
  serial: string;
}

type ActiveNas = Pick<NasConnection, "model" | "dsm_version" | "name" | "serial"> | null;

export function identity(info: SystemInfo | null, activeNas: ActiveNas): Identity {
  const dsm = info?.dsm;
  const version = text(dsm?.version);
  return {
    model: text(dsm?.model) || activeNas?.model || "Unknown",
    dsmVersion:
      text(dsm?.version_string) || (version ? `DSM ${version}` : "") || activeNas?.dsm_version || "Unknown",
    hostname: text(dsm?.hostname) || activeNas?.name || "",
    uptime: formatUptime(num(dsm?.uptime)),
    temperature: num(dsm?.temperature),
    serial: text(dsm?.serial) || activeNas?.serial || "",
  };
}

export const packagesShown = 10;

export function installedPackages(info: SystemInfo | null): InstalledPackage[] {
  return records<InstalledPackage>(info?.packages?.packages);
}

export function packageName(pkg: InstalledPackage): string {
  return text(pkg?.dname) || text(pkg?.name) || text(pkg?.id);
}

/** The version as a text, or "—" when the NAS gave none (or no text). */
export function packageVersion(pkg: InstalledPackage): string {
  return text(pkg?.version) || "—";
}

/** A key that stays the same across readings for the same package. */
export function packageKey(pkg: InstalledPackage, index: number): string {
  return `${text(pkg?.id)}-${index}`;
}

export function isPackageRunning(pkg: InstalledPackage): boolean {
  const extra = pkg?.additional;
  return (
    extra?.status === "running" ||
    extra?.running_status === "running" ||
    pkg?.status === "running" ||
    extra?.is_running === true ||
    pkg?.is_running === true
  );
}

/** The dash pattern that draws `percent` of a ring whose circumference is `length`. */
export function ringDash(percent: number, length: number): string {
  const arc = (percent * length) / 100;
  return `${arc} ${length - arc}`;
}
