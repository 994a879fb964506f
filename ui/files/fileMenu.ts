// Which entries the File Station's right-click menu offers, from what was clicked, what is
// selected, where the user is and what the clipboard holds.
import type { FileEntry } from "./fileTypes";
import { archiveName } from "./filePaths";

export interface FileClipboard {
  paths: string[];
  mode: "copy" | "cut";
}

export type MenuAction =
  | "download"
  | "create-folder"
  | "compress"
  | "copy"
  | "cut"
  | "paste"
  | "delete"
  | "rename"
  | "share"
  | "qr"
  | "properties";

export interface MenuEntry {
  action: MenuAction;
  label: string;
  /** A thin line above the entry, unless it is the first. */
  divider?: boolean;
  danger?: boolean;
}

export interface MenuContext {
  /** The entry that was right-clicked; null on empty space. */
  item: FileEntry | null;
  /** What the actions work on: the selection, else the right-clicked entry. */
  targets: readonly string[];
  /** False at the root (the list of shared folders). */
  inFolder: boolean;
  clipboard: FileClipboard | null;
}

/** The selection when it is not empty, else the right-clicked entry, else nothing. */
export function actionTargets(selected: ReadonlySet<string>, item: FileEntry | null): string[] {
  if (selected.size > 0) return [...selected];
  return item ? [item.path] : [];
}

function counted(label: string, count: number, several: string): string {
  return count > 1 ? `${label} ${count} items` : several;
}

export function menuEntries({ item, targets, inFolder, clipboard }: MenuContext): MenuEntry[] {
  const count = targets.length;
  const several = count > 1;
  const single = item !== null && !several;
  const entries: MenuEntry[] = [];
  if (single && !item.isdir) entries.push({ action: "download", label: "Download" });
  if (inFolder) entries.push({ action: "create-folder", label: "Create Folder", divider: true });
  if (count > 0 && inFolder) {
    entries.push({ action: "compress", label: counted("Compress", count, `Compress to ${archiveName(targets)}.zip`) });
  }
  if (count > 0) {
    entries.push({ action: "copy", label: counted("Copy", count, "Copy"), divider: true });
    entries.push({ action: "cut", label: counted("Cut", count, "Cut") });
  }
  if (clipboard && inFolder) {
    const n = clipboard.paths.length;
    entries.push({ action: "paste", label: `Paste (${n} item${n > 1 ? "s" : ""})` });
  }
  if (count > 0) entries.push({ action: "delete", label: counted("Delete", count, "Delete"), danger: true, divider: true });
  if (single) {
    entries.push({ action: "rename", label: "Rename" });
    entries.push({ action: "share", label: "Share Link", divider: true });
    entries.push({ action: "qr", label: "QR Code Share" });
    entries.push({ action: "properties", label: "Properties", divider: true });
  }
  return entries;
}

export const menuWidthRoom = 240;
export const menuHeightRoom = 400;

/** Keeps the menu inside the window. */
export function menuPosition(x: number, y: number, width: number, height: number): { x: number; y: number } {
  return { x: Math.max(0, Math.min(x, width - menuWidthRoom)), y: Math.max(0, Math.min(y, height - menuHeightRoom)) };
}
