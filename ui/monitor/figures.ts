// Reading and writing the NAS's figures, shared by the monitor's screens. A figure the NAS did
// not give is null and is written as a dash, never as a measured 0.
import type { NetworkEntry } from "./systemInfo";

export const unavailableText = "—";

const decimalText = /^\s*[-+]?(\d+(\.\d*)?|\.\d+)\s*$/;

/** A number as it is, or the value of a decimal text ("12", "3.5"); anything else is null. */
export function figure(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value === "string" && decimalText.test(value)) return Number(value);
  return null;
}

/**
 * The first of several alternative members that gives a figure other than 0; 0 when the only
 * figures given are 0; null when none is given.
 */
export function firstFigure(...values: unknown[]): number | null {
  let zero: number | null = null;
  for (const value of values) {
    const read = figure(value);
    if (read === null) continue;
    if (read !== 0) return read;
    zero = 0;
  }
  return zero;
}

function scaled(bytes: number, units: readonly string[], decimalsFrom: number): string {
  // The whole part of log base 1024, counted rather than computed: Math.log rounds 1024 ** 2
  // down to just under 2.
  let index = 0;
  while (index < units.length - 1 && bytes >= 1024 ** (index + 1)) index += 1;
  const value = bytes / 1024 ** index;
  return `${index >= decimalsFrom ? value.toFixed(1) : Math.round(value).toFixed(0)} ${units[index]}`;
}

const byteUnits = ["B", "KB", "MB", "GB", "TB", "PB"] as const;
const rateUnits = ["B/s", "KB/s", "MB/s", "GB/s"] as const;

/** Bytes in binary units: whole B and KB, one decimal from MB up; 0 or less is "0 B". */
export function formatBytes(bytes: number | null): string {
  if (bytes === null) return unavailableText;
  if (!(bytes > 0)) return "0 B";
  return scaled(bytes, byteUnits, 2);
}

/** Bytes per second: whole B/s, one decimal from KB/s up; 0 or less is "0 B/s". */
export function formatRate(bytesPerSecond: number | null): string {
  if (bytesPerSecond === null) return unavailableText;
  if (!(bytesPerSecond > 0)) return "0 B/s";
  return scaled(bytesPerSecond, rateUnits, 1);
}

/** A percent with one decimal ("17.0%"), or the dash. */
export function formatPercent(percent: number | null): string {
  return percent === null ? unavailableText : `${percent.toFixed(1)}%`;
}

export interface NetworkRates {
  /** Bytes per second. */
  rx: number;
  tx: number;
}

/**
 * The NAS's throughput from its interface list. DSM lists a "total" entry beside the
 * interfaces, equal to their sum: adding it to them would double the figure, so it is taken
 * alone when present. Null when no entry gives a figure.
 */
export function networkTotals(entries: unknown): NetworkRates | null {
  if (!Array.isArray(entries)) return null;
  const list = entries as NetworkEntry[];
  const total = list.find((entry) => entry?.device === "total");
  const counted = total ? [total] : list;
  let given = false;
  const sum = (key: "rx" | "tx") =>
    counted.reduce((acc, entry) => {
      const value = figure(entry?.[key]);
      if (value === null) return acc;
      given = true;
      return acc + value;
    }, 0);
  const rx = sum("rx");
  const tx = sum("tx");
  return given ? { rx, tx } : null;
}
