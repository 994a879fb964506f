// The monitor screens' calls with the arguments they always send.
import { invoke } from "../frame/commands";
import { connectionsAsked, logsAsked } from "./logCenter";
import type { ConnectionListReply, LogListReply } from "./logTypes";
import type { SystemInfo } from "./systemInfo";

export function fetchSystemInfo(): Promise<SystemInfo> {
  return invoke("nas_get_system_info");
}

/** The newest log entries of every type (the empty log type leaves the NAS its default). */
export function fetchLogs(): Promise<LogListReply> {
  return invoke("nas_get_logs", { offset: 0, limit: logsAsked, logtype: "" });
}

export function fetchConnections(): Promise<ConnectionListReply> {
  return invoke("nas_get_connections", { offset: 0, limit: connectionsAsked });
}
