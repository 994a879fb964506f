// The File Station's state and what it does with the NAS. The screen only wires it.
//
// Two rules hold throughout. A listing reply is applied only while it answers the newest
// listing asked for (`listSerial`), so a slow reply for a folder the user has left never shows
// under another folder's breadcrumb. And work that outlives a click (NAS tasks, downloads) is
// dropped when the active NAS changes (`nasGeneration`), while leaving the screen drops only
// what the screen showed (`screenGeneration`).
import { create } from "zustand";
import type { DialogConfig } from "../frame/dialog/dialogConfig";
import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { emptySelection, selectionReducer, type Selection, type SelectionAction } from "../frame/selection/useSelection";
import { registerStore } from "../frame/stores";
import { fileBackend } from "./fileBackend";
import type { FileClipboard } from "./fileMenu";
import { archivePath, lastSegment, rootPath } from "./filePaths";
import type { DownloadState, FileEntry, TaskApi } from "./fileTypes";
import { refusalDetail, refusalText } from "./refusal";

export const taskPollMs = 1000;
export const downloadPollMs = 500;

export interface NewFolderRow {
  name: string;
  busy: boolean;
}

export interface RenameEdit {
  path: string;
  /** The name it had, which needs no call to keep. */
  original: string;
  text: string;
  busy: boolean;
  /** The name last sent and refused: leaving the field does not send it again. */
  refused: string | null;
}

export interface MenuAt {
  x: number;
  y: number;
  item: FileEntry | null;
}

export interface FileTask {
  key: number;
  label: string;
  /** 0..1; null while the NAS gave none. */
  progress: number | null;
}

export interface FileDownload {
  id: number;
  name: string;
  file: string;
  state: DownloadState;
  received: number;
  total: number | null;
}

export interface FileStationState {
  path: string;
  entries: FileEntry[];
  /** How many entries the NAS says the folder holds. */
  total: number;
  loading: boolean;
  /** Further pages of the folder are being read. */
  loadingMore: boolean;
  /** Why the folder is not shown (whole); null when it is. */
  listError: string | null;
  /** A later page could not be read: fewer entries are shown than the folder holds. */
  incomplete: boolean;
  selection: Selection;
  clipboard: FileClipboard | null;
  newFolder: NewFolderRow | null;
  rename: RenameEdit | null;
  menu: MenuAt | null;
  share: { url: string; name: string } | null;
  properties: FileEntry | null;
  tasks: FileTask[];
  downloads: FileDownload[];
}

const initialState: FileStationState = {
  path: rootPath,
  entries: [],
  total: 0,
  loading: false,
  loadingMore: false,
  listError: null,
  incomplete: false,
  selection: emptySelection,
  clipboard: null,
  newFolder: null,
  rename: null,
  menu: null,
  share: null,
  properties: null,
  tasks: [],
  downloads: [],
};

export const useFileStation = create<FileStationState>()(() => initialState);

const get = () => useFileStation.getState();
const set = (patch: Partial<FileStationState> | ((state: FileStationState) => Partial<FileStationState>)) =>
  useFileStation.setState(patch);

let listSerial = 0;
let screenGeneration = 0;
let nasGeneration = 0;
let nextTaskKey = 1;
let downloadTimer: ReturnType<typeof setTimeout> | null = null;
const taskTimers = new Set<ReturnType<typeof setTimeout>>();

function wait(ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      taskTimers.delete(timer);
      resolve();
    }, ms);
    taskTimers.add(timer);
  });
}

function stopTimers() {
  for (const timer of taskTimers) clearTimeout(timer);
  taskTimers.clear();
  if (downloadTimer !== null) clearTimeout(downloadTimer);
  downloadTimer = null;
}

function fail(text: string) {
  notify({ kind: "error", text });
}

function failedCall(what: string, error: unknown) {
  fail(`${what}: ${errorText(error) || "Connection error"}`);
}

/** Leaving the screen: what it showed goes; NAS tasks and downloads are still followed. */
export function leaveScreen(): void {
  listSerial++;
  screenGeneration++;
  set((state) => ({ ...initialState, tasks: state.tasks, downloads: state.downloads }));
}

/** A change of NAS (or a logout): everything goes, and nothing begun before is followed. */
export function resetFileStation(): void {
  listSerial++;
  screenGeneration++;
  nasGeneration++;
  stopTimers();
  set(initialState);
}

registerStore(resetFileStation);

// ---------------------------------------------------------------------------------------------
// Listing

/** How often the pages of a folder being read join the list shown. */
export const showPagesEveryMs = 300;

function pageEntries(list: FileEntry[] | undefined): FileEntry[] {
  return Array.isArray(list) ? list : [];
}

function totalOf(given: number | undefined, shown: number): number {
  return typeof given === "number" && given > 0 ? given : shown;
}

/** Lists the path shown, reading every page of a folder; a reply for an older request is dropped. */
export async function loadListing(): Promise<void> {
  const serial = ++listSerial;
  const path = get().path;
  const current = () => serial === listSerial;
  set({ loading: true, loadingMore: false, listError: null, incomplete: false });
  try {
    if (path === rootPath) await loadShares(current);
    else await loadFolder(path, current);
  } finally {
    if (current()) {
      set((state) => ({
        loading: false,
        loadingMore: false,
        selection: selectionReducer(state.selection, { type: "keep-only", order: state.entries.map((e) => e.path) }),
      }));
    }
  }
}

async function loadShares(current: () => boolean) {
  try {
    const reply = await fileBackend.listShares();
    if (!current()) return;
    if (reply.success === true && Array.isArray(reply.data?.shares)) {
      const shares = reply.data.shares;
      set({ entries: shares, total: totalOf(reply.data.total, shares.length) });
      return;
    }
    const text = refusalText("list the shared folders", reply);
    set({ listError: text });
    fail(text);
  } catch (error) {
    if (!current()) return;
    const text = `The shared folders could not be listed: ${errorText(error) || "Connection error"}`;
    set({ listError: text });
    fail(text);
  }
}

async function loadFolder(path: string, current: () => boolean) {
  let entries: FileEntry[];
  let total: number;
  try {
    const reply = await fileBackend.list({ folder_path: path });
    if (!current()) return;
    if (reply.success !== true || !Array.isArray(reply.data?.files)) {
      const text = refusalText(`list ${path}`, reply);
      set({ entries: [], total: 0, listError: text });
      fail(text);
      return;
    }
    entries = reply.data.files;
    total = totalOf(reply.data.total, entries.length);
  } catch (error) {
    if (!current()) return;
    const text = `${path} could not be listed: ${errorText(error) || "Connection error"}`;
    set({ entries: [], total: 0, listError: text });
    fail(text);
    return;
  }
  set({ entries, total, loadingMore: entries.length < total });

  // The command answers one page (200 entries by default); the rest of the folder follows.
  // What arrives joins the list shown at most every `showPagesEveryMs`: without a GPU each change
  // of the list repaints the window in software, which took longer than reading the page did.
  const seen = new Set(entries.map((entry) => entry.path));
  let shownAt = performance.now();
  let unshown = false;
  const show = (now: boolean) => {
    if (!unshown || (!now && performance.now() - shownAt < showPagesEveryMs)) return;
    unshown = false;
    shownAt = performance.now();
    set({ entries, total, loadingMore: seen.size < total });
  };
  while (seen.size < total) {
    let page: FileEntry[];
    try {
      const reply = await fileBackend.list({ folder_path: path, offset: seen.size });
      if (!current()) return;
      if (reply.success !== true) {
        show(true);
        set({ incomplete: true });
        fail(refusalText(`list the rest of ${path}`, reply));
        return;
      }
      page = pageEntries(reply.data?.files);
      total = totalOf(reply.data?.total, seen.size);
    } catch (error) {
      if (!current()) return;
      show(true);
      set({ incomplete: true });
      failedCall(`The rest of ${path} could not be listed`, error);
      return;
    }
    const fresh = page.filter((entry) => !seen.has(entry.path));
    // The folder shrank while it was read: what was read is all there is.
    if (fresh.length === 0) break;
    for (const entry of fresh) seen.add(entry.path);
    entries = entries.concat(fresh);
    unshown = true;
    show(seen.size >= total);
  }
  show(true);
  if (seen.size !== total) set({ total: seen.size });
}

/** Opens a folder (the empty path: the shared folders), closing what belonged to the last one. */
export function openPath(path: string): Promise<void> {
  set({
    path,
    entries: [],
    total: 0,
    selection: emptySelection,
    rename: null,
    newFolder: null,
    menu: null,
    incomplete: false,
  });
  return loadListing();
}

/** Lists the folder again if it is still the one shown. */
function reloadIfShown(folder: string): Promise<void> {
  return get().path === folder ? loadListing() : Promise.resolve();
}

export function select(action: SelectionAction): void {
  set((state) => ({ selection: selectionReducer(state.selection, action) }));
}

// ---------------------------------------------------------------------------------------------
// Menu, clipboard, dialogs

export function openMenu(menu: MenuAt): void {
  set({ menu });
}

export function closeMenu(): void {
  if (get().menu) set({ menu: null });
}

export function setClipboard(paths: readonly string[], mode: FileClipboard["mode"]): void {
  if (paths.length > 0) set({ clipboard: { paths: [...paths], mode } });
}

export function closeShare(): void {
  set({ share: null });
}

export function closeProperties(): void {
  set({ properties: null });
}

// ---------------------------------------------------------------------------------------------
// New folder and rename

export function openNewFolder(): void {
  if (get().path !== rootPath) set({ newFolder: { name: "", busy: false } });
}

export function typeNewFolder(name: string): void {
  set((state) => (state.newFolder ? { newFolder: { ...state.newFolder, name } } : {}));
}

export function closeNewFolder(): void {
  set({ newFolder: null });
}

export async function createFolder(): Promise<void> {
  const { newFolder, path } = get();
  const name = newFolder?.name.trim() ?? "";
  if (!newFolder || newFolder.busy || name === "" || path === rootPath) return;
  const generation = screenGeneration;
  set({ newFolder: { ...newFolder, busy: true } });
  const settle = (open: boolean) => {
    if (generation !== screenGeneration) return false;
    set((state) => ({ newFolder: open && state.newFolder ? { ...state.newFolder, busy: false } : null }));
    return true;
  };
  try {
    const reply = await fileBackend.createFolder({ folder_path: path, name });
    if (reply.success !== true) {
      if (settle(true)) fail(refusalText(`create the folder ${name}`, reply));
      return;
    }
    if (settle(false)) await reloadIfShown(path);
  } catch (error) {
    if (settle(true)) failedCall(`The folder ${name} could not be created`, error);
  }
}

export function startRename(entry: FileEntry): void {
  set({ rename: { path: entry.path, original: entry.name, text: entry.name, busy: false, refused: null } });
}

export function typeRename(text: string): void {
  set((state) => (state.rename ? { rename: { ...state.rename, text } } : {}));
}

export function cancelRename(): void {
  set({ rename: null });
}

/** Enter and leaving the field both land here; a rename is sent once. */
export async function commitRename(): Promise<void> {
  const edit = get().rename;
  if (!edit || edit.busy) return;
  const name = edit.text.trim();
  if (name === "" || name === edit.refused) return;
  if (name === edit.original) {
    set({ rename: null });
    return;
  }
  const folder = get().path;
  set({ rename: { ...edit, busy: true } });
  const stillEditing = () => get().rename?.path === edit.path;
  const refused = () => set((state) => (state.rename ? { rename: { ...state.rename, busy: false, refused: name } } : {}));
  try {
    const reply = await fileBackend.rename({ path: edit.path, name });
    if (!stillEditing()) return;
    if (reply.success !== true) {
      refused();
      fail(refusalText(`rename ${edit.original}`, reply));
      return;
    }
    set({ rename: null });
    await reloadIfShown(folder);
  } catch (error) {
    if (!stillEditing()) return;
    set((state) => (state.rename ? { rename: { ...state.rename, busy: false } } : {}));
    failedCall(`${edit.original} could not be renamed`, error);
  }
}

// ---------------------------------------------------------------------------------------------
// NAS tasks: delete, copy/move and compress run on the NAS after their first reply

function itemsLabel(paths: readonly string[]): string {
  return paths.length === 1 ? lastSegment(paths[0]) : `${paths.length} items`;
}

/**
 * Follows a task to its end, showing its progress; true when it finished, false when it failed
 * (already reported) or when the NAS it ran on is no longer the active one.
 */
async function followTask(api: TaskApi, taskid: string, label: string): Promise<boolean> {
  const generation = nasGeneration;
  const key = nextTaskKey++;
  set((state) => ({ tasks: [...state.tasks, { key, label, progress: null }] }));
  const update = (progress: number | null) =>
    set((state) => ({ tasks: state.tasks.map((task) => (task.key === key ? { ...task, progress } : task)) }));
  const remove = () => set((state) => ({ tasks: state.tasks.filter((task) => task.key !== key) }));
  let first = true;
  for (;;) {
    if (!first) await wait(taskPollMs);
    first = false;
    if (generation !== nasGeneration) return false;
    try {
      const reply = await fileBackend.taskStatus({ api, taskid });
      if (generation !== nasGeneration) return false;
      if (reply.success !== true) {
        remove();
        fail(`${label} failed (${refusalDetail(reply)})`);
        return false;
      }
      if (reply.data?.finished === true) {
        remove();
        return true;
      }
      const progress = reply.data?.progress;
      update(typeof progress === "number" && Number.isFinite(progress) ? Math.max(0, Math.min(1, progress)) : null);
    } catch (error) {
      if (generation !== nasGeneration) return false;
      remove();
      failedCall(`${label}: its progress could not be read`, error);
      return false;
    }
  }
}

/** Runs a task's first request, then follows it; true when the NAS finished it. */
async function runTask(
  api: TaskApi,
  label: string,
  refusedAction: string,
  start: () => Promise<{ success: boolean; data?: { taskid?: string } }>,
): Promise<boolean> {
  const generation = nasGeneration;
  try {
    const reply = await start();
    if (generation !== nasGeneration) return false;
    if (reply.success !== true) {
      fail(refusalText(refusedAction, reply));
      return false;
    }
    const taskid = reply.data?.taskid;
    if (typeof taskid !== "string" || taskid === "") return true;
    return await followTask(api, taskid, label);
  } catch (error) {
    if (generation !== nasGeneration) return false;
    failedCall(`${label} could not start`, error);
    return false;
  }
}

export function deleteQuestion(count: number): DialogConfig {
  return {
    title: `Delete ${count} item${count > 1 ? "s" : ""}?`,
    message: "This action cannot be undone. The selected items will be permanently removed from your NAS.",
    variant: "danger",
    confirmText: "Delete",
  };
}

export async function deleteTargets(
  targets: readonly string[],
  confirm: (config: DialogConfig) => Promise<boolean>,
): Promise<void> {
  if (targets.length === 0) return;
  const paths = [...targets];
  const folder = get().path;
  if (!(await confirm(deleteQuestion(paths.length)))) return;
  const label = `Deleting ${itemsLabel(paths)}`;
  await runTask("SYNO.FileStation.Delete", label, `delete ${itemsLabel(paths)}`, () => fileBackend.remove({ paths }));
  // Also after a failure: part of the items may be gone.
  if (get().path === folder) {
    const gone = new Set(paths);
    set((state) => ({
      selection: { selected: new Set([...state.selection.selected].filter((p) => !gone.has(p))), anchor: null },
    }));
  }
  await reloadIfShown(folder);
}

export async function paste(): Promise<void> {
  const { clipboard, path: folder } = get();
  if (!clipboard || folder === rootPath) return;
  const moving = clipboard.mode === "cut";
  const what = itemsLabel(clipboard.paths);
  const done = await runTask(
    "SYNO.FileStation.CopyMove",
    `${moving ? "Moving" : "Copying"} ${what}`,
    `${moving ? "move" : "copy"} ${what}`,
    () =>
      fileBackend.copyMove({ paths: clipboard.paths, dest_folder: folder, overwrite: false, remove_src: moving }),
  );
  // A cut stays on the clipboard until the move has been done.
  if (done && moving && get().clipboard === clipboard) set({ clipboard: null });
  await reloadIfShown(folder);
}

export async function compress(targets: readonly string[]): Promise<void> {
  const folder = get().path;
  if (targets.length === 0 || folder === rootPath) return;
  const paths = [...targets];
  const destination = archivePath(folder, paths);
  const label = `Compressing to ${lastSegment(destination)}`;
  await runTask("SYNO.FileStation.Compress", label, `compress ${itemsLabel(paths)}`, () =>
    fileBackend.compress({ paths, dest_file_path: destination }),
  );
  await reloadIfShown(folder);
}

// ---------------------------------------------------------------------------------------------
// Share link and properties

export async function shareEntry(entry: FileEntry): Promise<void> {
  const generation = screenGeneration;
  try {
    const reply = await fileBackend.shareLink(entry.path);
    if (generation !== screenGeneration) return;
    if (reply.success !== true) {
      fail(refusalText(`share ${entry.name}`, reply));
      return;
    }
    const url = reply.data?.links?.[0]?.url;
    if (typeof url !== "string" || url === "") {
      fail(`The NAS gave no share link for ${entry.name}`);
      return;
    }
    set({ share: { url, name: entry.name } });
  } catch (error) {
    if (generation === screenGeneration) failedCall(`${entry.name} could not be shared`, error);
  }
}

export async function showProperties(entry: FileEntry): Promise<void> {
  const generation = screenGeneration;
  try {
    const reply = await fileBackend.info([entry.path]);
    if (generation !== screenGeneration) return;
    const first = reply.data?.files?.[0];
    if (reply.success !== true || !first) {
      fail(reply.success === true ? `The NAS gave no details of ${entry.name}` : refusalText(`describe ${entry.name}`, reply));
      return;
    }
    set({ properties: first });
  } catch (error) {
    if (generation === screenGeneration) failedCall(`The details of ${entry.name} could not be read`, error);
  }
}

// ---------------------------------------------------------------------------------------------
// Downloads: the program saves the file itself; the screen follows each one while it runs

export async function download(entry: FileEntry): Promise<void> {
  if (entry.isdir) return;
  const generation = nasGeneration;
  try {
    const started = await fileBackend.saveDownload({ path: entry.path, name: entry.name });
    if (started === null || generation !== nasGeneration) return;
    set((state) => ({
      downloads: [
        ...state.downloads,
        { id: started.id, name: entry.name, file: started.file, state: "running", received: 0, total: null },
      ],
    }));
    scheduleDownloadPoll(0);
  } catch (error) {
    if (generation === nasGeneration) failedCall(`${entry.name} could not be downloaded`, error);
  }
}

export async function cancelDownload(id: number): Promise<void> {
  try {
    await fileBackend.cancelDownload(id);
  } catch (error) {
    failedCall("The download could not be cancelled", error);
  }
}

function scheduleDownloadPoll(ms: number) {
  if (downloadTimer !== null) return;
  downloadTimer = setTimeout(() => {
    downloadTimer = null;
    void pollDownloads();
  }, ms);
}

function settleDownload(download: FileDownload) {
  set((state) => ({ downloads: state.downloads.filter((d) => d.id !== download.id) }));
  switch (download.state) {
    case "done":
      notify({ kind: "success", text: `${download.name} saved to ${download.file}` });
      break;
    case "cancelled":
      notify({ kind: "info", text: `The download of ${download.name} was cancelled` });
      break;
    default:
      break;
  }
}

async function pollDownloads() {
  const generation = nasGeneration;
  for (const download of get().downloads.filter((d) => d.state === "running")) {
    try {
      const status = await fileBackend.downloadStatus(download.id);
      if (generation !== nasGeneration) return;
      const next: FileDownload = {
        ...download,
        state: status.state,
        received: status.received,
        total: status.total,
        file: status.file || download.file,
      };
      if (status.state === "running") {
        set((state) => ({ downloads: state.downloads.map((d) => (d.id === download.id ? next : d)) }));
      } else {
        settleDownload(next);
        if (status.state === "failed") fail(`The download of ${download.name} failed: ${status.error ?? "no reason given"}`);
      }
    } catch (error) {
      if (generation !== nasGeneration) return;
      set((state) => ({ downloads: state.downloads.filter((d) => d.id !== download.id) }));
      failedCall(`The download of ${download.name} could not be followed`, error);
    }
  }
  if (get().downloads.some((d) => d.state === "running")) scheduleDownloadPoll(downloadPollMs);
}
