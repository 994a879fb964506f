// The system monitor's commands: figures, logs and connections.
import { command, type CommandTypes, type DsmReply, type NoArgs } from "../frame/commands";
import type { ConnectionListReply, LogListArgs, LogListReply, PageArgs } from "./logTypes";
import type { SystemInfo } from "./systemInfo";

export const monitorCommands = {
  nas_get_logs: command<LogListArgs, LogListReply>("offset", "limit", "logtype"),
  nas_get_log_status: command<NoArgs, DsmReply>(),
  nas_get_latest_logs: command<NoArgs, LogListReply>(),
  nas_get_connections: command<PageArgs, ConnectionListReply>("offset", "limit"),
  nas_get_system_info: command<NoArgs, SystemInfo>(),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof monitorCommands> {}
}
