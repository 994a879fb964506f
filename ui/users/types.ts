// What the Users & Groups screen sends and reads: the arguments of its commands and the parts of
// the NAS's answers it looks at. Answers come from the NAS, so every member is optional and is
// checked where it is read.

/** A DSM reply envelope as this module's commands pass it through. */
export interface NasReply {
  success?: unknown;
  data?: unknown;
  error?: NasError;
}

export interface NasError {
  code?: unknown;
  errors?: unknown;
  [member: string]: unknown;
}

/** A user as the list and the profile read it; `expired` "true" marks a disabled account. */
export interface DsmUserEntry {
  name: string;
  email?: string;
  description?: string;
  expired?: unknown;
  uid?: number;
  password_last_change?: number;
  groups?: string[];
}

/** One row of `user_quota` as the profile panel reads it (bytes; a quota of 0: no limit). */
export interface DsmQuotaUsage {
  share?: string;
  volume?: string;
  share_used?: number;
  share_quota?: number;
  user_used?: number;
  user_quota?: number;
}

/** One shared folder of `share_permissions_by_user`; a flag counts only when it is true. */
export interface DsmSharePermission {
  name: string;
  is_deny?: unknown;
  is_writable?: unknown;
  is_readonly?: unknown;
}

export interface DsmAppEntry {
  app_id: string;
  name?: string;
}

export interface AppPrivRule {
  entity_name?: string;
  entity_type?: string;
  allow_ip?: unknown;
  deny_ip?: unknown;
}

/** One row of `user_quota_dsm` (bytes; 0 or missing: no limit). */
export interface DsmVolumeQuota {
  volume?: string;
  share_name?: string;
  used_size?: number;
  quota_value?: number;
}

export interface DsmShare {
  name?: string;
  vol_path?: string;
}

/** The reduced answer of the compound commands; `error` only when the NAS refused. */
export interface CompoundReply<T = unknown> {
  success: boolean;
  data?: T;
  error?: NasError | null;
}

/** Rules per application id; ids the NAS refused to read are in `errors` instead. */
export interface AppRulesReply {
  success: boolean;
  data?: Record<string, unknown>;
  errors?: Record<string, NasError | null>;
  error?: NasError | null;
}

export type SharePermission = "rw" | "ro" | "deny" | "none";
export type PrivilegeAction = "allow" | "deny" | "remove";

export interface UserCreateArgs {
  name: string;
  password: string;
  email: string;
  description: string;
}

export interface UserEditArgs {
  name: string;
  email: string | null;
  description: string | null;
}
