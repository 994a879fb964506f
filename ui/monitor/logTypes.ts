// What the log and connection commands answer: the NAS's reply envelope unchanged. Field names
// are the NAS's own; the Log Center reads each row through its fallbacks, so every member may
// be missing or have another type than the one written here.
import type { DsmReply } from "../frame/commands";

/** One entry of the NAS's system log. */
export interface LogEntry {
  level?: unknown;
  log_level?: unknown;
  severity?: unknown;
  time?: unknown;
  timestamp?: unknown;
  date?: unknown;
  time_epoch?: unknown;
  ut?: unknown;
  user?: unknown;
  username?: unknown;
  who?: unknown;
  descr?: unknown;
  msg?: unknown;
  event?: unknown;
  message?: unknown;
  desc?: unknown;
  logtype?: unknown;
}

/** One connection to the NAS now. */
export interface CurrentConnection {
  who?: unknown;
  user?: unknown;
  username?: unknown;
  from?: unknown;
  ip?: unknown;
  ipaddr?: unknown;
  time?: unknown;
  timestamp?: unknown;
  type?: unknown;
  descr?: unknown;
}

export interface LogListData {
  items?: LogEntry[];
  logs?: LogEntry[];
  result?: LogEntry[];
  data?: LogEntry[];
  total?: unknown;
}

export interface ConnectionListData {
  items?: CurrentConnection[];
  data?: CurrentConnection[];
  total?: unknown;
}

export type LogListReply = DsmReply<LogListData>;
export type ConnectionListReply = DsmReply<ConnectionListData>;

export interface PageArgs {
  offset?: number;
  limit?: number;
}

export interface LogListArgs extends PageArgs {
  /** Absent: the NAS's "general" log; the empty text: the NAS's own default, every type. */
  logtype?: string;
}
