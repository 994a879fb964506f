// The user list as the screen shows it: which replies it reads, the search, the two card
// grids, the counters, who counts as an administrator and whose details a viewer may see.

import type { DsmQuotaUsage, DsmUserEntry, NasReply } from "./types";
import { formatQuotaSize } from "./userFormat";

export interface Viewer {
  username: string;
  isAdmin: boolean;
}

/** Accounts that this screen never enables, disables or deletes. */
export const protectedNames: ReadonlySet<string> = new Set(["admin", "root"]);

export function isProtected(name: string): boolean {
  return protectedNames.has(name);
}

export function isDisabled(user: { expired?: unknown } | null | undefined): boolean {
  return user?.expired === "true";
}

export function detailsAllowed(name: string, viewer: Viewer): boolean {
  return viewer.isAdmin || name === viewer.username;
}

export function isReplySuccess(reply: unknown): boolean {
  return typeof reply === "object" && reply !== null && (reply as NasReply).success === true;
}

function dataOf(reply: unknown): Record<string, unknown> | undefined {
  if (!isReplySuccess(reply)) return undefined;
  const data = (reply as NasReply).data;
  return typeof data === "object" && data !== null ? (data as Record<string, unknown>) : undefined;
}

function arrayMember(reply: unknown, key: string): unknown[] {
  const value = dataOf(reply)?.[key];
  return Array.isArray(value) ? value : [];
}

function isUser(value: unknown): value is DsmUserEntry {
  return typeof value === "object" && value !== null && typeof (value as DsmUserEntry).name === "string";
}

export function usersFrom(reply: unknown): DsmUserEntry[] {
  return arrayMember(reply, "users").filter(isUser);
}

export function groupsFrom(reply: unknown): unknown[] {
  return arrayMember(reply, "groups");
}

/** Members of a group reply: `members`, else `users`; each a name or an object with `name`. */
export function memberNames(reply: unknown): string[] {
  const data = dataOf(reply);
  const list = Array.isArray(data?.members) ? data.members : Array.isArray(data?.users) ? data.users : [];
  const names: string[] = [];
  for (const member of list) {
    const name =
      typeof member === "string"
        ? member
        : typeof member === "object" && member !== null
          ? (member as { name?: unknown }).name
          : undefined;
    if (typeof name === "string" && name !== "") names.push(name);
  }
  return names;
}

export function administratorSet(viewer: Viewer, members: readonly string[]): Set<string> {
  const set = new Set(protectedNames);
  if (viewer.isAdmin && viewer.username !== "") set.add(viewer.username);
  for (const name of members) if (name !== "") set.add(name);
  return set;
}

export function filterUsers(users: readonly DsmUserEntry[], search: string): DsmUserEntry[] {
  const needle = search.toLowerCase();
  if (needle === "") return [...users];
  return users.filter((user) =>
    [user.name, user.email, user.description].some((field) =>
      (typeof field === "string" ? field : "").toLowerCase().includes(needle),
    ),
  );
}

export interface CardGroups {
  admins: DsmUserEntry[];
  others: DsmUserEntry[];
}

export function splitCards(filtered: readonly DsmUserEntry[], admins: ReadonlySet<string>): CardGroups {
  return {
    admins: filtered.filter((user) => admins.has(user.name)),
    others: filtered.filter((user) => !admins.has(user.name)),
  };
}

export interface Counters {
  users: number;
  active: number;
  disabled: number;
  groups: number;
}

export function counters(users: readonly DsmUserEntry[], groupCount: number): Counters {
  const disabled = users.filter(isDisabled).length;
  return { users: users.length, active: users.length - disabled, disabled, groups: groupCount };
}

/** The subtitle of a card: the description, else the e-mail address. */
export function cardSubtitle(user: DsmUserEntry): string {
  return user.description || user.email || "";
}

/**
 * The profile from a `user_get` reply: the first of `users` in `data`, else `data` itself; null
 * when the NAS did not answer with one, so that the screen falls back to the list's entry.
 */
export function profileFrom(reply: unknown, selected: string): DsmUserEntry | null {
  const data = dataOf(reply);
  if (data === undefined) return null;
  const first = Array.isArray(data.users) ? data.users[0] : data;
  const source = typeof first === "object" && first !== null ? (first as Record<string, unknown>) : {};
  const profile: DsmUserEntry = {
    name: typeof source.name === "string" ? source.name : selected,
    groups: Array.isArray(source.groups)
      ? source.groups.filter((group): group is string => typeof group === "string")
      : [],
  };
  if (typeof source.uid === "number") profile.uid = source.uid;
  if (typeof source.description === "string") profile.description = source.description;
  if (typeof source.email === "string") profile.email = source.email;
  if ("expired" in source) profile.expired = source.expired;
  if ("password_last_change" in source) profile.password_last_change = source.password_last_change as number;
  return profile;
}

/** The profile of a viewer who may not see details, or when the NAS gave none: the list's. */
export function listProfile(users: readonly DsmUserEntry[], name: string): DsmUserEntry {
  const entry = users.find((user) => user.name === name);
  const profile: DsmUserEntry = { name };
  if (entry?.description !== undefined) profile.description = entry.description;
  return profile;
}

/** The storage rows of a `user_quota` reply: `shares`, else `volumes`, else `data` itself. */
export function quotaRowsFrom(reply: unknown): DsmQuotaUsage[] {
  const data = dataOf(reply);
  if (data === undefined) return [];
  const rows = Array.isArray(data) ? data : (data.shares ?? data.volumes ?? data);
  return Array.isArray(rows)
    ? rows.filter((row): row is DsmQuotaUsage => typeof row === "object" && row !== null)
    : [];
}

function positive(value: unknown): number {
  return typeof value === "number" && value > 0 ? value : 0;
}

export interface QuotaRowView {
  label: string;
  percent: number;
  used: string;
  limit: string;
}

export function quotaRowView(row: DsmQuotaUsage, index: number): QuotaRowView {
  const shareQuota = positive(row.share_quota);
  const userQuota = positive(row.user_quota);
  let percent = 0;
  if (shareQuota > 0) percent = (positive(row.share_used) / shareQuota) * 100;
  else if (userQuota > 0) percent = (positive(row.user_used) / userQuota) * 100;
  const used = row.share_used ?? row.user_used ?? 0;
  const limit = row.share_quota ?? row.user_quota ?? 0;
  return {
    label: row.share || row.volume || `Volume ${index + 1}`,
    percent: Math.min(percent, 100),
    used: formatQuotaSize(used),
    limit: typeof limit === "number" && limit > 0 ? formatQuotaSize(limit) : "No Limit",
  };
}
