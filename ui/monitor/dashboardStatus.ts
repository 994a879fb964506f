// Whether the Dashboard may call the NAS online and healthy. It may only on the strength of a
// fresh answer that the NAS itself gave: a failed call, an answer in which every request
// failed, or a call still unanswered when the next refresh falls due all mean the figures
// could not be read.
import type { SystemInfo } from "./systemInfo";

export type Reading = "loading" | "read" | "unread";

export interface ReadingInput {
  info: SystemInfo | null;
  error: string | null;
  overdue: boolean;
  loading: boolean;
}

export const unreadNotice = "The NAS did not answer: the figures could not be read.";

export function nothingAnswered(info: SystemInfo): boolean {
  return info.dsm === null && info.utilization === null && info.storage === null && info.packages === null;
}

export function reading({ info, error, overdue, loading }: ReadingInput): Reading {
  if (error !== null || overdue) return "unread";
  if (info === null) return loading ? "loading" : "unread";
  return nothingAnswered(info) ? "unread" : "read";
}

export interface Badge {
  label: string;
  tone: "success" | "warn";
}

export function statusBadge(state: Reading): Badge {
  switch (state) {
    case "read":
      return { label: "ONLINE", tone: "success" };
    case "loading":
      return { label: "CHECKING", tone: "warn" };
    case "unread":
      return { label: "NO ANSWER", tone: "warn" };
  }
}

/** Healthy needs a temperature the NAS reported in a fresh answer. */
export function healthBadge(state: Reading, info: SystemInfo | null, temperature: number): Badge {
  if (temperature > 60) return { label: "WARNING", tone: "warn" };
  if (state === "read" && info?.dsm) return { label: "HEALTHY", tone: "success" };
  return { label: "UNKNOWN", tone: "warn" };
}
