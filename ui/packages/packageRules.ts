// What the Packages screen shows, worked out from the NAS's installed list and catalogue. Where
// a rule names alternatives, a member that is missing, empty, 0 or false counts as absent and
// the next one is taken.
import { isConfirmed, refusalText } from "./nasRefusal";
import type { CatalogPackage, CatalogueReply, InstalledListReply, InstalledPackage } from "./packageTypes";

export const defaultVolume = "/volume1";

function given(...values: (string | undefined)[]): string {
  for (const value of values) if (typeof value === "string" && value !== "") return value;
  return "";
}

/** The identifier the commands take: `id`, else `name`. */
export function packageId(pkg: InstalledPackage): string {
  return given(pkg.id, pkg.name);
}

export function shownName(pkg: InstalledPackage): string {
  return given(pkg.dname, pkg.name, pkg.id);
}

export function packageDescription(pkg: InstalledPackage): string {
  return given(pkg.additional?.description, pkg.desc);
}

export function packageVersion(pkg: { version?: string }): string {
  return given(pkg.version) || "?";
}

export function isPackageRunning(pkg: InstalledPackage): boolean {
  const extra = pkg.additional ?? {};
  return (
    extra.status === "running" ||
    extra.status_origin === "running" ||
    extra.running_status === "running" ||
    extra.is_running === true ||
    pkg.status === "running" ||
    pkg.is_running === true
  );
}

export function isPackageStartable(pkg: InstalledPackage): boolean {
  return pkg.additional?.startable === true;
}

export function isSystemPackage(pkg: InstalledPackage): boolean {
  return pkg.additional?.install_type === "system" && pkg.additional?.ctl_uninstall !== true;
}

export interface Badge {
  label: "Running" | "Stopped";
  tone: "running" | "stopped";
}

export function statusBadge(running: boolean): Badge {
  return running ? { label: "Running", tone: "running" } : { label: "Stopped", tone: "stopped" };
}

export function installedIds(list: InstalledPackage[]): Set<string> {
  return new Set(list.map(packageId).filter((id) => id !== ""));
}

function contains(haystack: string, needle: string): boolean {
  return haystack.toLowerCase().includes(needle.toLowerCase());
}

export function filterInstalled(list: InstalledPackage[], search: string): InstalledPackage[] {
  return list.filter((pkg) => contains(shownName(pkg), search));
}

export interface InstalledSections {
  running: InstalledPackage[];
  stopped: InstalledPackage[];
}

export function installedSections(filtered: InstalledPackage[]): InstalledSections {
  return {
    running: filtered.filter(isPackageRunning),
    stopped: filtered.filter((pkg) => !isPackageRunning(pkg)),
  };
}

export interface PackageStats {
  total: number;
  running: number;
  stopped: number;
}

export function packageStats(filtered: InstalledPackage[]): PackageStats {
  const running = filtered.filter(isPackageRunning).length;
  return { total: filtered.length, running, stopped: filtered.length - running };
}

export function emptyInstalledText(search: string): string {
  return search ? "No packages match your search" : "No packages installed";
}

export function emptyCatalogueText(search: string): string {
  return search ? "No packages match your search" : "No packages available";
}

/** The distinct non-empty categories, sorted. */
export function categories(catalogue: CatalogPackage[]): string[] {
  const seen = new Set<string>();
  for (const entry of catalogue) if (entry.category) seen.add(entry.category);
  return [...seen].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

export function catalogueName(entry: CatalogPackage): string {
  return given(entry.dname, entry.id);
}

export function filterCatalogue(catalogue: CatalogPackage[], search: string, category: string): CatalogPackage[] {
  return catalogue.filter(
    (entry) =>
      (contains(catalogueName(entry), search) || contains(given(entry.desc), search)) &&
      (category === "all" || entry.category === category),
  );
}

export function isCatalogueInstalled(entry: CatalogPackage, ids: Set<string>): boolean {
  return entry.id !== undefined && ids.has(entry.id);
}

/** The picture of a catalogue entry: `icon`, else the first thumbnail; empty for none. */
export function cataloguePicture(entry: CatalogPackage): string {
  return given(entry.icon, Array.isArray(entry.thumbnail) ? entry.thumbnail[0] : undefined);
}

/**
 * The volume to install on, read from where the first installed package lives ("/volume2" from
 * "/volume2/@appstore/x"); `current` when that says nothing.
 */
export function detectVolume(list: InstalledPackage[], current: string): string {
  const path = list[0]?.additional?.installed_info?.path ?? "";
  const match = /^\/volume\d+/.exec(path);
  return match ? match[0] : current;
}

export type InstalledListOutcome = { kind: "list"; packages: InstalledPackage[] } | { kind: "refused"; error: string };

/**
 * A refused installed list is an error of its own: an account without the right to read it
 * must not be told that the NAS has no packages.
 */
export function installedListOutcome(reply: InstalledListReply | null | undefined): InstalledListOutcome {
  if (!isConfirmed(reply)) {
    return { kind: "refused", error: `The NAS refused the list of installed packages (${refusalText(reply)}).` };
  }
  const packages = reply?.data?.packages;
  return { kind: "list", packages: Array.isArray(packages) ? packages : [] };
}

export type CatalogueOutcome = { kind: "list"; packages: CatalogPackage[] } | { kind: "refused"; error: string };

/** The catalogue without its beta releases, or why the NAS would not give it. */
export function catalogueOutcome(reply: CatalogueReply | null | undefined): CatalogueOutcome {
  if (!isConfirmed(reply)) {
    return { kind: "refused", error: `The NAS could not load the package catalogue (${refusalText(reply)}).` };
  }
  const packages = reply?.data?.packages;
  return {
    kind: "list",
    packages: Array.isArray(packages) ? packages.filter((entry) => entry?.beta !== true) : [],
  };
}
