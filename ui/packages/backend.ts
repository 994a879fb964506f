// Every backend call of the Packages and Docker screens, each answering a CallOutcome: the
// command's reply, or the error text it failed with.
import { invoke } from "../frame/commands";
import { errorText } from "../frame/errorText";
import "./commands";
import type { CallOutcome } from "./packageActions";
import type { InstallArgs, PackageAction } from "./packageTypes";
import type { ContainerAction } from "./docker/dockerTypes";

async function outcome<T>(call: () => Promise<T>): Promise<CallOutcome<T>> {
  try {
    return { ok: true, reply: await call() };
  } catch (error) {
    return { ok: false, error: errorText(error) };
  }
}

export const packagesBackend = {
  listInstalled: () => outcome(() => invoke("package_list_installed")),
  listCatalogue: () => outcome(() => invoke("package_list_server")),
  startStop: (action: PackageAction, id: string) =>
    outcome(() => invoke(action === "start" ? "package_start" : "package_stop", { id })),
  uninstall: (id: string) => outcome(() => invoke("package_uninstall", { id })),
  install: (args: InstallArgs) => outcome(() => invoke("package_install", args)),
};

export const dockerBackend = {
  list: () => outcome(() => invoke("docker_list")),
  resources: () => outcome(() => invoke("docker_get_resource")),
  details: (name: string) => outcome(() => invoke("docker_get_container", { name })),
  action: (action: ContainerAction, name: string) => outcome(() => invoke(`docker_${action}`, { name })),
};
