// Whether the Dashboard may call the NAS online and healthy. It may only on the strength of a
// fresh answer that the NAS itself gave: a failed call, an answer in which every request
// failed, or a call still unanswered when the next refresh falls due all mean the figures
// could not be read.
import type { NasStatus } from "../servers/connectionStore";
import { missingReason, reasons, type AvailabilityContext } from "./dashboardAvailability";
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
  /** Why the badge cannot say more, shown beside it. */
  reason?: string;
}

/**
 * The Dashboard's STATUS row shows the active server's one state, the same that the footer and
 * the rack card show; the Dashboard's own reading feeds that state.
 */
export function statusBadge(state: Reading, status: NasStatus | null | undefined): Badge {
  if (state === "loading" || status === "connecting") return { label: "CHECKING", tone: "warn" };
  if (state === "read" && status === "online") return { label: "ONLINE", tone: "success" };
  return { label: "OFFLINE", tone: "warn" };
}

/**
 * Healthy needs what the NAS itself reported in a fresh answer: its temperature and its
 * storage (an account that may not read the storage cannot tell the disks are well).
 */
export function healthBadge(
  state: Reading,
  info: SystemInfo | null,
  temperature: number,
  context: AvailabilityContext,
): Badge {
  if (temperature > 60) return { label: "WARNING", tone: "warn" };
  if (state === "read" && info?.dsm && info.storage) return { label: "HEALTHY", tone: "success" };
  const reason =
    state === "unread"
      ? reasons.unread
      : state === "loading"
        ? reasons.loading
        : missingReason(info, info?.dsm ? "storage" : "dsm", context);
  return { label: "UNKNOWN", tone: "warn", reason };
}
