// What the user is told after a package action: the dialogs for a start, stop, uninstall or
// install, decided from the command's outcome. A reply without a true `success` is a refusal
// and is reported as one; nothing is called done that the NAS did not confirm.
import type { DialogConfig } from "../frame/dialog/dialogConfig";
import { codeMeaning, isConfirmed, refusalCode, refusalText } from "./nasRefusal";
import { catalogueName } from "./packageRules";
import type { CatalogPackage, InstallArgs, NasReply, PackageAction } from "./packageTypes";

/** A command's outcome: its reply, or the error text it failed with. */
export type CallOutcome<T> = { ok: true; reply: T } | { ok: false; error: string };

export interface ActionReport {
  /** Whether the list should be read again (the NAS may have changed). */
  reload: boolean;
  /** The dialog to show, if any. */
  dialog: DialogConfig | null;
}

function failure(title: string, message: string): DialogConfig {
  return { title, message, variant: "danger", showCancel: false, confirmText: "OK" };
}

function notice(title: string, message: string): DialogConfig {
  return { title, message, variant: "info", showCancel: false, confirmText: "OK" };
}

export function startStopReport(
  action: PackageAction,
  name: string,
  outcome: CallOutcome<NasReply<unknown>>,
): ActionReport {
  const title = `Failed to ${action} package`;
  if (!outcome.ok) return { reload: false, dialog: failure(title, outcome.error || "Unknown error") };
  if (isConfirmed(outcome.reply)) return { reload: true, dialog: null };
  return {
    reload: true,
    dialog: failure(title, `The NAS refused to ${action} ${name} (${refusalText(outcome.reply)}).`),
  };
}

export function uninstallConfirmDialog(name: string): DialogConfig {
  return {
    title: `Uninstall ${name}?`,
    message: "The package and its configuration may be removed. This action cannot be undone.",
    variant: "danger",
    confirmText: "Uninstall",
    showCancel: true,
  };
}

export function uninstallReport(name: string, outcome: CallOutcome<NasReply<unknown>>): ActionReport {
  if (!outcome.ok) {
    return { reload: false, dialog: failure("Uninstall Failed", outcome.error || "Could not uninstall the package.") };
  }
  if (isConfirmed(outcome.reply)) {
    return { reload: true, dialog: notice("Uninstalled", `${name} has been successfully removed.`) };
  }
  return {
    reload: true,
    dialog: failure("Uninstall Failed", `The NAS refused to uninstall ${name} (${refusalText(outcome.reply)}).`),
  };
}

export function installConfirmDialog(entry: CatalogPackage): DialogConfig {
  return {
    title: `Install ${catalogueName(entry)}?`,
    message: entry.desc || "This package will be downloaded and installed on your NAS.",
    variant: "info",
    confirmText: "Install",
    showCancel: true,
  };
}

export function installArgs(entry: CatalogPackage, volume: string): InstallArgs {
  return {
    id: entry.id ?? "",
    url: entry.link || "",
    volume,
    size: typeof entry.size === "number" && entry.size > 0 ? Math.floor(entry.size) : 0,
    checksum: entry.md5 || "",
  };
}

export function installReport(entry: CatalogPackage, outcome: CallOutcome<NasReply<unknown>>): ActionReport {
  if (!outcome.ok) {
    return { reload: false, dialog: failure("Installation Failed", outcome.error || "Could not install the package.") };
  }
  const reply = outcome.reply;
  if (isConfirmed(reply)) {
    return { reload: true, dialog: notice("Installed!", `${catalogueName(entry)} has been successfully installed.`) };
  }
  const code = refusalCode(reply);
  const meaning = code === null ? null : codeMeaning(code);
  const headline = `Error code: ${code ?? "unknown"}${meaning ? ` (${meaning})` : ""}`;
  const detail = JSON.stringify(reply?.error ?? reply, null, 2);
  return { reload: false, dialog: failure("Installation Failed", `${headline}\n\n${detail}`) };
}
