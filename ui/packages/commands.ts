// Packages' and containers' commands. Their replies are the NAS's own envelopes, refusals
// included; the screens decide what a refusal means.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";
import type {
  ContainerActionReply,
  ContainerDetailsReply,
  ContainerListReply,
  ResourceReply,
} from "./docker/dockerTypes";
import type { CatalogueReply, InstallArgs, InstalledListReply, PackageActionReply } from "./packageTypes";

type Id = { id: string };
type Name = { name: string };

export const packageCommands = {
  package_uninstall: command<Id, PackageActionReply>("id"),
  package_start: command<Id, PackageActionReply>("id"),
  package_stop: command<Id, PackageActionReply>("id"),
  package_list_installed: command<NoArgs, InstalledListReply>(),
  package_list_server: command<NoArgs, CatalogueReply>(),
  package_install: command<InstallArgs, PackageActionReply>("id", "url", "volume", "size", "checksum"),
  docker_list: command<NoArgs, ContainerListReply>(),
  docker_get_container: command<Name, ContainerDetailsReply>("name"),
  docker_start: command<Name, ContainerActionReply>("name"),
  docker_stop: command<Name, ContainerActionReply>("name"),
  docker_restart: command<Name, ContainerActionReply>("name"),
  docker_get_resource: command<NoArgs, ResourceReply>(),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof packageCommands> {}
}
