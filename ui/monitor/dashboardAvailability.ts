// Which of the Dashboard's figures the NAS gave, and why one is missing. A figure the NAS did
// not give is shown as a dash with a short reason, never as a measured 0: a normal user's
// session is refused the utilization, storage and package reads, and those read as null.
import { cpuPercent, memoryCaption, memoryFigures, throughput } from "./dashboardFigures";
import type { SystemInfo } from "./systemInfo";

export interface AvailabilityContext {
  loading: boolean;
  /** Whether the account administers the NAS, from its login; null when unknown. */
  isAdmin: boolean | null;
}

export type Available<T> = { shown: true; value: T } | { shown: false; reason: string };

export const reasons = {
  loading: "Loading...",
  unread: "Not read",
  adminOnly: "Administrators only",
  notGiven: "Not given by the NAS",
} as const;

type Part = "dsm" | "utilization" | "storage" | "packages";

/** Why a part of the answer (or a figure inside it, when the part is there) is missing. */
export function missingReason(info: SystemInfo | null, part: Part, context: AvailabilityContext): string {
  if (info === null) return context.loading ? reasons.loading : reasons.unread;
  if (info[part] === null || info[part] === undefined)
    return context.isAdmin === false ? reasons.adminOnly : reasons.notGiven;
  return reasons.notGiven;
}

function given(value: unknown): boolean {
  if (typeof value === "number") return Number.isFinite(value);
  return typeof value === "string" && /^\s*\d/.test(value);
}

export function cpuAvailable(info: SystemInfo | null, context: AvailabilityContext): Available<number> {
  const cpu = info?.utilization?.cpu;
  if (!given(cpu?.user_load) && !given(cpu?.system_load))
    return { shown: false, reason: missingReason(info, "utilization", context) };
  return { shown: true, value: cpuPercent(info) };
}

export interface MemoryShown {
  percent: number;
  caption: string;
}

export function memoryAvailable(info: SystemInfo | null, context: AvailabilityContext): Available<MemoryShown> {
  const memory = memoryFigures(info);
  if (memory.totalMiB <= 0) return { shown: false, reason: missingReason(info, "utilization", context) };
  return { shown: true, value: { percent: memory.percent, caption: memoryCaption(memory) } };
}

export interface RatesShown {
  uploadKBs: number;
  downloadKBs: number;
}

export function networkAvailable(info: SystemInfo | null, context: AvailabilityContext): Available<RatesShown> {
  const rates = throughput(info);
  if (rates === null) return { shown: false, reason: missingReason(info, "utilization", context) };
  return { shown: true, value: rates };
}

/** The text of an empty list: the NAS's own empty list, or why there is no list. */
export function emptyListText(
  info: SystemInfo | null,
  part: "storage" | "packages",
  what: string,
  context: AvailabilityContext,
): string {
  if (info === null && context.loading) return reasons.loading;
  if (info !== null && info[part] !== null) return `No ${what} data`;
  return `No ${what} data: ${missingReason(info, part, context).toLowerCase()}`;
}
