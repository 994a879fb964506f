// Every backend call of the Packages and Docker screens, each answering a CallOutcome: the
// command's reply, or the error text it failed with.
import { invoke } from "../frame/commands";
import type { InstallProgress } from "./installFlow";
import type { CallOutcome } from "./packageActions";
import type {
  CatalogueReply,
  InstallArgs,
  InstalledListReply,
  PackageAction,
  PackageActionReply,
} from "./packageTypes";
import type {
  ContainerAction,
  ContainerActionReply,
  ContainerDetailsReply,
  ContainerListReply,
  ResourceReply,
} from "./docker/dockerTypes";

function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return error === undefined || error === null ? "" : String(error);
}

async function outcome<T>(call: () => Promise<unknown>): Promise<CallOutcome<T>> {
  try {
    return { ok: true, reply: (await call()) as T };
  } catch (error) {
    return { ok: false, error: errorText(error) };
  }
}

export const packagesBackend = {
  listInstalled: () => outcome<InstalledListReply>(() => invoke("package_list_installed")),
  listCatalogue: () => outcome<CatalogueReply>(() => invoke("package_list_server")),
  startStop: (action: PackageAction, id: string) =>
    outcome<PackageActionReply>(() => invoke(action === "start" ? "package_start" : "package_stop", { id })),
  uninstall: (id: string) => outcome<PackageActionReply>(() => invoke("package_uninstall", { id })),
  install: (args: InstallArgs) => outcome<PackageActionReply>(() => invoke("package_install", { ...args })),
  installProgress: () =>
    outcome<InstallProgress | null>(() => Promise.resolve(null)),
};

export const dockerBackend = {
  list: () => outcome<ContainerListReply>(() => invoke("docker_list")),
  resources: () => outcome<ResourceReply>(() => invoke("docker_get_resource")),
  details: (name: string) => outcome<ContainerDetailsReply>(() => invoke("docker_get_container", { name })),
  action: (action: ContainerAction, name: string) =>
    outcome<ContainerActionReply>(() => invoke(`docker_${action}`, { name })),
};
