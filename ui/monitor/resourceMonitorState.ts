// The Resource Monitor's state and how each poll's outcome changes it. The screen keeps the last
// figures the NAS gave: a poll in which the NAS did not give its utilization or its storage
// (a busy NAS answers 1055 now and then) keeps the last ones on the screen, says since when,
// and adds no sample to the charts; figures that were never given are unavailable.
import { memoryLoad, cpuLoad, networkRate } from "./resourceFigures";
import type { StorageData, SystemInfo, UtilizationData } from "./systemInfo";

export const historyLength = 60;
export const pollIntervalMs = 5_000;

export interface UsageSample {
  /** Milliseconds since the epoch. */
  time: number;
  /** Percent. */
  value: number;
}

export interface NetworkSample {
  time: number;
  /** Bytes per second, as the NAS gave them. */
  rx: number;
  tx: number;
}

export interface ResourceHistory {
  cpu: UsageSample[];
  ram: UsageSample[];
  network: NetworkSample[];
}

export interface Kept<T> {
  data: T;
  /** When the answer that gave it arrived. */
  at: number;
}

export interface ResourceMonitorState {
  utilization: Kept<UtilizationData> | null;
  storage: Kept<StorageData> | null;
  /** When the last answer arrived; the figures that it gave carry the same time. */
  answeredAt: number | null;
  loading: boolean;
  error: string | null;
  /** A poll has been running past the next tick. */
  overdue: boolean;
  history: ResourceHistory;
}

export const initialResourceMonitorState: ResourceMonitorState = {
  utilization: null,
  storage: null,
  answeredAt: null,
  loading: true,
  error: null,
  overdue: false,
  history: { cpu: [], ram: [], network: [] },
};

function pushed<T>(samples: readonly T[], sample: T): T[] {
  return [...samples, sample].slice(-historyLength);
}

/** The samples one utilization reading adds: only the figures it gives. */
export function recordSample(history: ResourceHistory, utilization: UtilizationData, time: number): ResourceHistory {
  const cpu = cpuLoad(utilization);
  const memory = memoryLoad(utilization);
  const network = networkRate(utilization);
  return {
    cpu: cpu ? pushed(history.cpu, { time, value: cpu.percent }) : history.cpu,
    ram: memory ? pushed(history.ram, { time, value: Math.max(0, memory.percent) }) : history.ram,
    network: network ? pushed(history.network, { time, ...network }) : history.network,
  };
}

function isObject(value: unknown): boolean {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function answerArrived(state: ResourceMonitorState, info: SystemInfo, time: number): ResourceMonitorState {
  const utilization = isObject(info?.utilization) ? (info.utilization as UtilizationData) : null;
  const storage = isObject(info?.storage) ? (info.storage as StorageData) : null;
  return {
    utilization: utilization ? { data: utilization, at: time } : state.utilization,
    storage: storage ? { data: storage, at: time } : state.storage,
    answeredAt: time,
    loading: false,
    error: null,
    overdue: false,
    history: utilization ? recordSample(state.history, utilization, time) : state.history,
  };
}

export function pollFailed(state: ResourceMonitorState, error: string): ResourceMonitorState {
  return { ...state, loading: false, overdue: false, error: error || "Failed to fetch data" };
}

export function pollOverdue(state: ResourceMonitorState): ResourceMonitorState {
  return { ...state, overdue: true };
}

export type Freshness = "current" | "kept" | "never";

/** Whether a member shows what the last answer gave, older figures, or nothing yet. */
export function freshness(state: ResourceMonitorState, kept: Kept<unknown> | null): Freshness {
  if (kept === null) return "never";
  return kept.at === state.answeredAt && state.error === null && !state.overdue ? "current" : "kept";
}

/** Why figures that were never given are missing. */
export function missingReason(state: ResourceMonitorState, isAdmin: boolean): string {
  if (state.answeredAt === null) return "Not read yet: the NAS has not answered";
  if (!isAdmin) return "Not available to this account: it needs an administrator";
  return "The NAS did not give these figures";
}

export type TimeFormatter = (time: number) => string;

const localTime: TimeFormatter = (time) => new Date(time).toLocaleTimeString();

/** What the screen says while it shows older figures of `what` ("utilization", "storage"). */
export function keptNotice(
  state: ResourceMonitorState,
  what: string,
  kept: Kept<unknown> | null,
  formatTime: TimeFormatter = localTime,
): string | null {
  if (kept === null || freshness(state, kept) !== "kept") return null;
  const since = formatTime(kept.at);
  if (state.error !== null || state.overdue || kept.at === state.answeredAt)
    return `Showing the ${what} figures of ${since}.`;
  return `The NAS did not give its ${what} at the last refresh; showing the figures of ${since}.`;
}
