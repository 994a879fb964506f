// The file manager's commands. Results typed `unknown` are refined as the screens are built.
import { command, type CommandTypes, type NoArgs, type RequestObject } from "../frame/commands";

type Request = { request: RequestObject };

export const fileCommands = {
  file_list_shares: command<NoArgs>(),
  file_list: command<Request>("request"),
  file_create_folder: command<Request>("request"),
  file_rename: command<Request>("request"),
  file_delete: command<Request>("request"),
  file_download_url: command<{ path: string }, string>("path"),
  file_copy_move: command<Request>("request"),
  file_share_link: command<{ path: string }>("path"),
  file_get_info: command<{ paths: string[] }>("paths"),
  file_compress: command<Request>("request"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof fileCommands> {}
}
