// The permission, application and quota tabs' rules: the state each row shows, what pressing a
// button sends, the volume rows and the quota field.

import type {
  AppPrivRule,
  AppRulesReply,
  CompoundReply,
  DsmAppEntry,
  DsmShare,
  DsmSharePermission,
  DsmVolumeQuota,
  NasError,
  PrivilegeAction,
  SharePermission,
} from "./types";

export type FolderState = "rw" | "ro" | "deny" | "none";

export function folderState(entry: DsmSharePermission): FolderState {
  if (entry.is_deny === true) return "deny";
  if (entry.is_writable === true) return "rw";
  if (entry.is_readonly === true) return "ro";
  return "none";
}

/** Pressing the highlighted button takes the permission away. */
export function permissionToSend(button: Exclude<FolderState, "none">, current: FolderState): SharePermission {
  return button === current ? "none" : button;
}

/** "unknown": the NAS refused to read this application's rules, so nothing can be said. */
export type AppState = "allow" | "deny" | "none" | "group" | "unknown";

function isNonEmptyList(value: unknown): boolean {
  return Array.isArray(value) && value.length > 0;
}

function asRules(value: unknown): AppPrivRule[] {
  return Array.isArray(value)
    ? value.filter((rule): rule is AppPrivRule => typeof rule === "object" && rule !== null)
    : [];
}

export function appState(rules: unknown, userName: string): AppState {
  const list = asRules(rules);
  const own = list.find((rule) => rule.entity_name === userName && rule.entity_type === "user");
  if (own) {
    if (isNonEmptyList(own.deny_ip)) return "deny";
    if (isNonEmptyList(own.allow_ip)) return "allow";
    return "none";
  }
  return list.some((rule) => rule.entity_type === "everyone") ? "group" : "none";
}

export function actionToSend(button: "allow" | "deny", current: AppState): PrivilegeAction {
  return button === current ? "remove" : button;
}

export interface RuleRead {
  rules: Record<string, unknown>;
  /** Applications whose rules the NAS refused to give, with its error. */
  refused: Record<string, NasError | null>;
  /** Set when the NAS refused the whole read. */
  error: NasError | null | undefined;
}

export function ruleRead(reply: AppRulesReply | undefined): RuleRead {
  if (!reply || reply.success !== true)
    return { rules: {}, refused: {}, error: reply?.error ?? null };
  return { rules: reply.data ?? {}, refused: reply.errors ?? {}, error: undefined };
}

export function appRowState(read: RuleRead, appId: string, userName: string): AppState {
  if (read.error !== undefined || appId in read.refused) return "unknown";
  return appState(read.rules[appId], userName);
}

export interface VolumeRow {
  volume: string;
  used: number;
  quota: number;
  /** Per cent of the quota used, 0 without a quota. */
  fill: number;
}

function quotaKey(entry: DsmVolumeQuota): string | undefined {
  return entry.volume ?? entry.share_name;
}

function bytes(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** One row per volume of the shared folders, else per volume the quota answer names. */
export function volumeRows(shares: readonly DsmShare[], quotas: readonly DsmVolumeQuota[]): VolumeRow[] {
  const byVolume = new Map<string, DsmVolumeQuota>();
  for (const entry of quotas) {
    const key = quotaKey(entry);
    if (key !== undefined) byVolume.set(key, entry);
  }
  const fromShares = [
    ...new Set(shares.map((share) => share.vol_path).filter((path): path is string => !!path)),
  ];
  const volumes = fromShares.length > 0 ? fromShares : [...byVolume.keys()];
  return volumes.map((volume) => {
    const entry = byVolume.get(volume);
    const used = bytes(entry?.used_size);
    const quota = bytes(entry?.quota_value);
    return { volume, used, quota, fill: quota > 0 ? Math.min((used / quota) * 100, 100) : 0 };
  });
}

const bytesPerMb = 1_048_576;
/** quotaMb × 1,048,576 must stay an unsigned 64-bit number. */
export const maxQuotaMb = 2 ** 44 - 1;

/** The editor's starting text: the quota in whole megabytes, halves rounded up. */
export function editorMegabytes(quotaBytes: number): string {
  return quotaBytes > 0 ? String(Math.round(quotaBytes / bytesPerMb)) : "0";
}

export type QuotaInput = { ok: true; megabytes: number } | { ok: false; message: string };

/** Whole megabytes only: "1e3" or "1.9" is refused rather than read as 1; empty means 0. */
export function parseQuotaMb(text: string): QuotaInput {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, megabytes: 0 };
  if (!/^\d+$/.test(trimmed))
    return { ok: false, message: "Enter the quota as a whole number of MB (0 for unlimited)." };
  const megabytes = Number(trimmed);
  if (megabytes > maxQuotaMb)
    return { ok: false, message: `The quota can be at most ${maxQuotaMb} MB.` };
  return { ok: true, megabytes };
}

export type QuotaEmptyText = "∞ Unlimited (Admin)" | "No volumes found";

export function quotaEmptyText(isAdministrator: boolean): QuotaEmptyText {
  return isAdministrator ? "∞ Unlimited (Admin)" : "No volumes found";
}

function objectOf(value: unknown): Record<string, unknown> | undefined {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : undefined;
}

function errorOf(value: unknown): NasError | null {
  return objectOf(value) ?? null;
}

/** A reduced compound answer, checked; anything else counts as a refusal without an error. */
export function compoundFrom(reply: unknown): CompoundReply {
  const object = objectOf(reply);
  if (object?.success === true) return { success: true, data: object.data };
  return { success: false, error: errorOf(object?.error) };
}

export function ruleReplyFrom(reply: unknown): AppRulesReply {
  const object = objectOf(reply);
  if (object?.success !== true) return { success: false, error: errorOf(object?.error) };
  const errors: Record<string, NasError | null> = {};
  for (const [id, error] of Object.entries(objectOf(object.errors) ?? {})) errors[id] = errorOf(error);
  return { success: true, data: objectOf(object.data) ?? {}, errors };
}

/** The list `key` of a successful answer's `data`, keeping only objects that `keep` accepts. */
function listOf<T>(reply: unknown, key: string, keep: (entry: Record<string, unknown>) => boolean): T[] {
  const object = objectOf(reply);
  const list = object?.success === true ? objectOf(object.data)?.[key] : undefined;
  if (!Array.isArray(list)) return [];
  return list.filter((entry) => objectOf(entry) !== undefined && keep(entry)) as T[];
}

export function sharePermissionsFrom(reply: unknown): DsmSharePermission[] {
  return listOf(reply, "shares", (entry) => typeof entry.name === "string");
}

export function applicationsFrom(reply: unknown): DsmAppEntry[] {
  return listOf(reply, "applications", (entry) => typeof entry.app_id === "string");
}

export function volumeQuotasFrom(reply: unknown): DsmVolumeQuota[] {
  return listOf(reply, "user_quota", () => true);
}

export function sharesFrom(reply: unknown): DsmShare[] {
  return listOf(reply, "shares", () => true);
}

/** Whether an answer is a success; a refusal's error otherwise (null when it named none). */
export function outcomeOf(reply: unknown): { ok: true } | { ok: false; error: NasError | null } {
  const object = objectOf(reply);
  return object?.success === true ? { ok: true } : { ok: false, error: errorOf(object?.error) };
}
