// Packages' and containers' commands. Results typed `unknown` are refined as the screens are
// built.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";

type Id = { id: string };
type Name = { name: string };

export const packageCommands = {
  package_uninstall: command<Id>("id"),
  package_start: command<Id>("id"),
  package_stop: command<Id>("id"),
  package_list_installed: command<NoArgs>(),
  package_list_server: command<NoArgs>(),
  package_install: command<Id & { url: string; volume: string; size: number; checksum: string }>(
    "id",
    "url",
    "volume",
    "size",
    "checksum",
  ),
  docker_list: command<NoArgs>(),
  docker_get_container: command<Name>("name"),
  docker_start: command<Name>("name"),
  docker_stop: command<Name>("name"),
  docker_restart: command<Name>("name"),
  docker_get_resource: command<NoArgs>(),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof packageCommands> {}
}
