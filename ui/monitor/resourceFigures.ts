// What the Resource Monitor draws, worked out from the NAS's utilization and storage data.
// Where the NAS names a member in two ways the first that gives a value is taken; a figure it
// did not give at all is null and is drawn as unavailable.
import { figure, firstFigure, networkTotals, type NetworkRates } from "./figures";
import type { DiskEntry, IoEntry, NetworkEntry, StorageData, UtilizationData, VolumeEntry } from "./systemInfo";

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function list<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

export interface CpuLoad {
  /** user + system, at most 100. */
  percent: number;
  user: number | null;
  system: number | null;
  idle: number;
}

export function cpuLoad(utilization: UtilizationData | null): CpuLoad | null {
  const user = figure(utilization?.cpu?.user_load);
  const system = figure(utilization?.cpu?.system_load);
  if (user === null && system === null) return null;
  const percent = Math.min((user ?? 0) + (system ?? 0), 100);
  return { percent, user, system, idle: 100 - percent };
}

export interface MemoryLoad {
  /** Not rounded; 0 or more. */
  percent: number;
  usedBytes: number;
  totalBytes: number;
  cachedBytes: number | null;
  bufferBytes: number | null;
  /** Only when the NAS has swap (its total above 0). */
  swap: { usedBytes: number | null; totalBytes: number } | null;
}

const KiB = 1024;

function swapFigures(memory: NonNullable<UtilizationData["memory"]>): MemoryLoad["swap"] {
  const total = firstFigure(memory.total_swap, memory.swap_total);
  if (total === null || total <= 0) return null;
  // DSM 7 writes the free swap (`avail_swap`), not the used.
  const available = figure(memory.avail_swap);
  const used = firstFigure(memory.used_swap, memory.swap_used) ?? (available === null ? null : total - available);
  return { usedBytes: used === null ? null : Math.max(0, used) * KiB, totalBytes: total * KiB };
}

/** Memory in use: all of it but the free part, the buffers and the cache (the NAS gives KiB). */
export function memoryLoad(utilization: UtilizationData | null): MemoryLoad | null {
  const memory = utilization?.memory;
  if (!memory) return null;
  const total = figure(memory.total_real);
  const available = figure(memory.avail_real);
  if (total === null || total <= 0 || available === null) return null;
  const buffer = figure(memory.buffer);
  const cached = figure(memory.cached);
  const used = Math.max(0, total - available - (buffer ?? 0) - (cached ?? 0));
  return {
    percent: (used / total) * 100,
    usedBytes: used * KiB,
    totalBytes: total * KiB,
    cachedBytes: cached === null ? null : cached * KiB,
    bufferBytes: buffer === null ? null : buffer * KiB,
    swap: swapFigures(memory),
  };
}

/** The whole NAS's throughput in bytes per second, or null when the NAS gave none. */
export function networkRate(utilization: UtilizationData | null): NetworkRates | null {
  return networkTotals(utilization?.network);
}

export interface InterfaceRate {
  key: string;
  name: string;
  rx: number | null;
  tx: number | null;
}

/** One card per interface, in the NAS's order; its "total" entry is the chart's, not a card. */
export function interfaceRates(utilization: UtilizationData | null): InterfaceRate[] {
  return list<NetworkEntry>(utilization?.network)
    .map((entry, index) => ({ entry, index }))
    .filter(({ entry }) => entry?.device !== "total")
    .map(({ entry, index }) => ({
      key: `${index}`,
      name: text(entry?.device) || `eth${index}`,
      rx: figure(entry?.rx),
      tx: figure(entry?.tx),
    }));
}

export interface DiskActivityCard {
  key: string;
  name: string;
  /** Bytes per second. */
  read: number | null;
  write: number | null;
  /** Operations per second. */
  readOps: number | null;
  writeOps: number | null;
  /** Percent busy; null hides the bar. */
  busy: number | null;
}

function ioEntries(disk: UtilizationData["disk"]): IoEntry[] {
  if (Array.isArray(disk)) return disk.filter((entry) => entry?.device !== "total");
  if (disk && typeof disk === "object") return list<IoEntry>(disk.disk);
  return [];
}

export function diskActivity(utilization: UtilizationData | null): DiskActivityCard[] {
  return ioEntries(utilization?.disk).map((entry, index) => ({
    key: `${index}`,
    name: text(entry?.device) || text(entry?.display_name) || `disk${index + 1}`,
    read: figure(entry?.read_byte),
    write: figure(entry?.write_byte),
    readOps: figure(entry?.read_access),
    writeOps: figure(entry?.write_access),
    busy: figure(entry?.utilization),
  }));
}

/** Lower-case modifier text for a status class; anything outside [a-z0-9_-] becomes "-". */
export function statusModifier(status: string): string {
  return status.toLowerCase().replace(/[^a-z0-9_-]+/g, "-");
}

export interface VolumeCardFigures {
  key: string;
  name: string;
  usedBytes: number | null;
  totalBytes: number | null;
  percent: number | null;
  status: string;
  raidType: string;
}

export function volumeCards(storage: StorageData | null): VolumeCardFigures[] {
  const volumes = list<VolumeEntry>(storage?.volumes).length > 0 ? storage?.volumes : storage?.vol_info;
  return list<VolumeEntry>(volumes).map((volume, index) => {
    const totalBytes = firstFigure(volume?.size?.total, volume?.total_size);
    const usedBytes = firstFigure(volume?.size?.used, volume?.used_size);
    const name =
      text(volume?.display_name) || text(volume?.vol_path) || text(volume?.id) || `Volume ${index + 1}`;
    return {
      key: `${index}-${text(volume?.id) || text(volume?.vol_path)}`,
      name,
      usedBytes,
      totalBytes,
      percent: totalBytes !== null && totalBytes > 0 && usedBytes !== null ? (usedBytes / totalBytes) * 100 : null,
      status: text(volume?.status) || "normal",
      raidType: text(volume?.raid_type) || text(volume?.fs_type),
    };
  });
}

export interface PhysicalDiskFigures {
  key: string;
  name: string;
  /** As the NAS wrote it; "Normal" when it gave none. */
  status: string;
  statusClass: string;
  model: string;
  sizeBytes: number | null;
  temperature: number | null;
  hot: boolean;
  smart: string | null;
  smartOk: boolean;
}

export const hotDiskCelsius = 55;

export function physicalDisks(storage: StorageData | null): PhysicalDiskFigures[] {
  const disks = list<DiskEntry>(storage?.disks).length > 0 ? storage?.disks : storage?.disk_info;
  return list<DiskEntry>(disks).map((disk, index) => {
    const status = text(disk?.status);
    const temperature = firstFigure(disk?.temp, disk?.temperature);
    const smart = text(disk?.smart_status) || null;
    return {
      key: `${index}-${text(disk?.id)}`,
      name: text(disk?.name) || text(disk?.id) || `Disk ${index + 1}`,
      status: status || "Normal",
      statusClass: `resmon__phys-status--${statusModifier(status || "normal")}`,
      model: text(disk?.model) || "Unknown",
      sizeBytes: firstFigure(disk?.size_total),
      temperature,
      hot: temperature !== null && temperature > hotDiskCelsius,
      smart,
      smartOk: smart === "normal",
    };
  });
}

/** The colour role of a gauge: its own below 70 %, warm above 70 and hot above 90. */
export function gaugeTone<T extends string>(percent: number | null, own: T): T | "warm" | "hot" {
  if (percent !== null && percent > 90) return "hot";
  if (percent !== null && percent > 70) return "warm";
  return own;
}

/** The colour role of a volume's fill: ok, warm above 75 % and hot above 90. */
export function volumeTone(percent: number | null): "ok" | "warm" | "hot" {
  if (percent !== null && percent > 90) return "hot";
  if (percent !== null && percent > 75) return "warm";
  return "ok";
}
