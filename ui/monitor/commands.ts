// The system monitor's commands: figures, logs and connections.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";
import type { SystemInfo } from "./systemInfo";

interface Page {
  offset?: number;
  limit?: number;
}

export const monitorCommands = {
  nas_get_logs: command<Page & { logtype?: string }>("offset", "limit", "logtype"),
  nas_get_log_status: command<NoArgs>(),
  nas_get_latest_logs: command<NoArgs>(),
  nas_get_connections: command<Page>("offset", "limit"),
  nas_get_system_info: command<NoArgs, SystemInfo>(),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof monitorCommands> {}
}
