// The media center's commands: scans, thumbnails, stream addresses, the proxy port, posters.
// Results typed `unknown` are refined as the screens are built.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";

export const mediaCommands = {
  get_proxy_port: command<NoArgs, number>(),
  media_proxy_token: command<NoArgs, string>(),
  media_scan_folder: command<{ folderPath: string }>("folderPath"),
  audio_scan_folder: command<{ folderPath: string }>("folderPath"),
  media_get_thumbnail_url: command<{ path: string }, string>("path"),
  media_get_stream_url: command<{ path: string }, string>("path"),
  media_proxy_stream: command<{ path: string }>("path"),
  tmdb_search: command<{ query: string; year?: string | null }>("query", "year"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof mediaCommands> {}
}
