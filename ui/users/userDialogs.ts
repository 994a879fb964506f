// The values the create and edit dialogs send, and the questions asked before an account is
// enabled, disabled or deleted.

import type { DialogConfig } from "../frame/dialog/dialogConfig";
import type { DsmUserEntry, UserCreateArgs, UserEditArgs } from "./types";

export interface CreateFields {
  username: string;
  password: string;
  email: string;
  description: string;
}

export const emptyCreateFields: CreateFields = { username: "", password: "", email: "", description: "" };

export function canCreate(fields: CreateFields): boolean {
  return fields.username.trim() !== "" && fields.password.trim() !== "";
}

/** The password goes exactly as typed; everything else trimmed. */
export function createArgs(fields: CreateFields): UserCreateArgs {
  return {
    name: fields.username.trim(),
    password: fields.password,
    email: fields.email.trim(),
    description: fields.description.trim(),
  };
}

export interface EditFields {
  email: string;
  description: string;
}

export function editFieldsOf(entry: DsmUserEntry | undefined): EditFields {
  return { email: entry?.email ?? "", description: entry?.description ?? "" };
}

/**
 * A field the administrator changed is sent, an emptied one as the empty text so that the NAS
 * clears it; a field left as it was is not sent (null), so the NAS keeps its value.
 */
export function editArgs(name: string, initial: EditFields, fields: EditFields): UserEditArgs {
  const changed = (key: keyof EditFields) => {
    const value = fields[key].trim();
    return value === initial[key].trim() ? null : value;
  };
  return { name, email: changed("email"), description: changed("description") };
}

export function enableQuestion(name: string, disabled: boolean): DialogConfig {
  return disabled
    ? {
        title: `Enable "${name}"?`,
        message: "This user will be able to access the NAS again.",
        variant: "info",
        confirmText: "Enable",
      }
    : {
        title: `Disable "${name}"?`,
        message: "This user will no longer be able to log in.",
        variant: "warning",
        confirmText: "Disable",
      };
}

export function deleteQuestion(name: string): DialogConfig {
  return {
    title: `Delete "${name}"?`,
    message: "This will permanently remove this user account. This cannot be undone.",
    variant: "danger",
    confirmText: "Delete User",
  };
}
