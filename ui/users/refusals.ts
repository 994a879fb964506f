// How a change the NAS refused is put to the administrator: always as refused, with the NAS's
// own error, never as if it had worked.

import type { DialogConfig } from "../frame/dialog/dialogConfig";
import type { NasError } from "./types";

export type ChangeKind =
  | "create"
  | "edit"
  | "enable"
  | "disable"
  | "delete"
  | "permission"
  | "privilege"
  | "quota";

const titles: Record<ChangeKind, string> = {
  create: "Failed to Create User",
  edit: "Update Failed",
  enable: "Enable Failed",
  disable: "Disable Failed",
  delete: "Delete Failed",
  permission: "Permission Not Changed",
  privilege: "Privilege Not Changed",
  quota: "Quota Not Changed",
};

export const notPermittedCode = 105;

export const notPermittedText =
  "The NAS refused this change (error 105). A NAS can refuse administrator changes on a " +
  "session from a public address, even for an administrator.";

export const weakPasswordText =
  "Password does not meet complexity requirements (min 8 chars, mixed case + number + special).";

export function errorCode(error: NasError | null | undefined): number | undefined {
  return typeof error?.code === "number" ? error.code : undefined;
}

/** The message for a refused change: the NAS's error in words where known, else as it came. */
export function refusalMessage(kind: ChangeKind, error: NasError | null | undefined): string {
  const code = errorCode(error);
  if (code === notPermittedCode) return notPermittedText;
  if (kind === "create" && code === 3121) return weakPasswordText;
  if (kind === "create" && code === 3100) return "User already exists.";
  if (error === undefined || error === null) return "The NAS refused this change without saying why.";
  return JSON.stringify(error);
}

export function refusalDialog(kind: ChangeKind, error: NasError | null | undefined): DialogConfig {
  return {
    title: titles[kind],
    message: refusalMessage(kind, error),
    variant: "danger",
    showCancel: false,
    confirmText: "OK",
  };
}

/** A call that did not reach the NAS's answer at all (the command's own error text). */
export function failureDialog(text: string): DialogConfig {
  return { title: "Error", message: text, variant: "danger", showCancel: false, confirmText: "OK" };
}

/** A change whose call failed before the NAS answered: the same title, the command's text. */
export function rejectedDialog(kind: ChangeKind, text: string): DialogConfig {
  return { ...failureDialog(text), title: titles[kind] };
}

/** The banner text for a list the NAS refused to give. */
export function refusedReadText(what: string, error: NasError | null | undefined): string {
  const code = errorCode(error);
  const cause = code === undefined ? "" : ` (error ${code})`;
  return `The NAS refused to list ${what}${cause}.`;
}

/** A rejected call's text, whatever was thrown. */
export function rejectionText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}
