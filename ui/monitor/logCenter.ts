// The Log Center's rules: how a log or connection row is read (a member that is missing, empty,
// 0 or false counts as absent and the next name is tried), which badge a level gets, and how
// the outcome of one load changes the screen's state.
import type { ConnectionListReply, CurrentConnection, LogEntry, LogListReply } from "./logTypes";

export const logsAsked = 200;
export const connectionsAsked = 50;
export const recentShown = 20;

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "" && value !== 0 && value !== false;
}

/** The first present value as text, or null. */
function firstText(...values: unknown[]): string | null {
  for (const value of values) {
    if (!present(value)) continue;
    return typeof value === "string" ? value : typeof value === "object" ? JSON.stringify(value) : String(value);
  }
  return null;
}

function asRecord<T>(row: unknown): T {
  return (typeof row === "object" && row !== null ? row : {}) as T;
}

export type LevelCounter = "info" | "warn" | "error";

export interface LevelBadge {
  className: "log-badge--warn" | "log-badge--error" | "log-badge--info";
  label: "Warning" | "Error" | "Critical" | "Info";
  counter: LevelCounter;
}

const levelTable: ReadonlyArray<readonly [string, LevelBadge]> = [
  ["warn", { className: "log-badge--warn", label: "Warning", counter: "warn" }],
  ["err", { className: "log-badge--error", label: "Error", counter: "error" }],
  ["crit", { className: "log-badge--error", label: "Critical", counter: "error" }],
];
const infoBadge: LevelBadge = { className: "log-badge--info", label: "Info", counter: "info" };

/** Tested in order as substrings of the lower-case level text; anything else is Info. */
export function levelBadge(levelText: string): LevelBadge {
  const level = levelText.toLowerCase();
  return levelTable.find(([part]) => level.includes(part))?.[1] ?? infoBadge;
}

export type EpochFormatter = (seconds: number) => string;

const localDateTime: EpochFormatter = (seconds) => new Date(seconds * 1000).toLocaleString();

export interface LogRow {
  level: string;
  badge: LevelBadge;
  time: string;
  user: string;
  event: string;
}

export function readLogEntry(row: unknown, formatEpoch: EpochFormatter = localDateTime): LogRow {
  const entry = asRecord<LogEntry>(row);
  const level = (firstText(entry.level, entry.log_level, entry.severity) ?? "info").toLowerCase();
  let time = firstText(entry.time, entry.timestamp, entry.date);
  if (time === null) {
    const epoch = Number(firstText(entry.time_epoch, entry.ut) ?? 0);
    time = Number.isFinite(epoch) && epoch > 0 ? formatEpoch(epoch) : "";
  }
  return {
    level,
    badge: levelBadge(level),
    time,
    user: firstText(entry.user, entry.username, entry.who) ?? "",
    event: firstText(entry.descr, entry.msg, entry.event, entry.message, entry.desc) ?? "",
  };
}

export interface ConnectionRow {
  user: string;
  initial: string;
  from: string;
  time: string;
  type: string;
}

export function readConnection(row: unknown): ConnectionRow {
  const entry = asRecord<CurrentConnection>(row);
  const user = firstText(entry.who, entry.user, entry.username) ?? "Unknown";
  return {
    user,
    initial: user.charAt(0).toUpperCase(),
    from: firstText(entry.from, entry.ip, entry.ipaddr) ?? "",
    time: firstText(entry.time, entry.timestamp) ?? "",
    type: firstText(entry.type) ?? "",
  };
}

/** "from · type" without the parts that are empty. */
export function connectionDetail(row: ConnectionRow): string {
  return [row.from, row.type].filter((part) => part !== "").join(" · ");
}

export type LevelCounts = Record<LevelCounter, number>;

export function countLevels(rows: readonly LogRow[]): LevelCounts {
  const counts: LevelCounts = { info: 0, warn: 0, error: 0 };
  for (const row of rows) counts[row.badge.counter] += 1;
  return counts;
}

interface Listed {
  rows: unknown[];
  total: number;
}

function listed(data: Record<string, unknown>, names: readonly string[]): Listed {
  const found = names.map((name) => data[name]).find((value) => present(value));
  const rows = Array.isArray(found) ? found : [];
  const total = data.total;
  const given = typeof total === "number" ? total : typeof total === "string" && /^\d+$/.test(total) ? Number(total) : null;
  return { rows, total: given ?? rows.length };
}

function isReply(reply: unknown): reply is { success?: unknown; data?: unknown; error?: { code?: unknown } } {
  return typeof reply === "object" && reply !== null && !Array.isArray(reply);
}

function dataOf(reply: unknown): Record<string, unknown> | null {
  if (!isReply(reply) || reply.success !== true) return null;
  const data = reply.data;
  return typeof data === "object" && data !== null && !Array.isArray(data) ? (data as Record<string, unknown>) : null;
}

/** The rows and total of a log reply whose `success` is true; null for any other reply. */
export function logListOf(reply: LogListReply | unknown): Listed | null {
  const data = dataOf(reply);
  return data ? listed(data, ["items", "logs", "result", "data"]) : null;
}

export function connectionListOf(reply: ConnectionListReply | unknown): Listed | null {
  const data = dataOf(reply);
  return data ? listed(data, ["items", "data"]) : null;
}

const refusalReasons: Record<number, string> = {
  105: "this account may not read it; it needs an administrator",
  106: "the session timed out",
  107: "the session was taken over by another login",
  119: "the session is no longer valid",
};

/** Why the NAS refused a list, or null when it did not. */
export function refusalOf(reply: unknown, what: string): string | null {
  if (isReply(reply) && reply.success === true) return null;
  const code = isReply(reply) && typeof reply.error?.code === "number" ? reply.error.code : null;
  if (code === null) return `The NAS did not list ${what}.`;
  const reason = refusalReasons[code];
  return `The NAS refused to list ${what} (error ${code}${reason ? `: ${reason}` : ""}).`;
}

export interface LogCenterState {
  loading: boolean;
  logs: unknown[];
  logTotal: number;
  connections: unknown[];
  connectionTotal: number;
  /** A log (connection) reply with rows has been taken; until then an empty list means nothing. */
  logsLoaded: boolean;
  connectionsLoaded: boolean;
  rawLogs: unknown;
  rawConnections: unknown;
  /** The last load's failure, or a refusal of the NAS. */
  error: string | null;
  logsRefused: string | null;
  connectionsRefused: string | null;
}

export const initialLogCenterState: LogCenterState = {
  loading: true,
  logs: [],
  logTotal: 0,
  connections: [],
  connectionTotal: 0,
  logsLoaded: false,
  connectionsLoaded: false,
  rawLogs: null,
  rawConnections: null,
  error: null,
  logsRefused: null,
  connectionsRefused: null,
};

export type LoadOutcome =
  | { kind: "answered"; logs: unknown; connections: unknown }
  | { kind: "failed"; error: string };

export function loadStarted(state: LogCenterState): LogCenterState {
  return { ...state, loading: true };
}

/**
 * Both replies are taken together or not at all: when either command fails, neither list
 * changes and the failure is shown. A reply the NAS refused keeps its list as it was.
 */
export function loadEnded(state: LogCenterState, outcome: LoadOutcome): LogCenterState {
  if (outcome.kind === "failed") {
    return { ...state, loading: false, error: outcome.error || "The logs could not be loaded." };
  }
  const next: LogCenterState = {
    ...state,
    loading: false,
    error: null,
    rawLogs: outcome.logs,
    rawConnections: outcome.connections,
    logsRefused: refusalOf(outcome.logs, "its logs"),
    connectionsRefused: refusalOf(outcome.connections, "its connections"),
  };
  const logs = logListOf(outcome.logs);
  if (logs) Object.assign(next, { logs: logs.rows, logTotal: logs.total, logsLoaded: true });
  const connections = connectionListOf(outcome.connections);
  if (connections)
    Object.assign(next, {
      connections: connections.rows,
      connectionTotal: connections.total,
      connectionsLoaded: true,
    });
  return next;
}
