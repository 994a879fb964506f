import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { mediaBackend, tmdbImageAddress, type ScannedFile } from "./mediaBackend";
import { lastSegment } from "./storage";
import { findVideoCategory } from "./videoCategory";
import { useVideoLibrary, type VideoItem } from "./videoLibrary";
import { parseVideoName } from "./videoName";

export interface VideoScanDeps {
  backend: Pick<typeof mediaBackend, "scanVideoFolder" | "posterMatch" | "thumbnail">;
  /** The id the active NAS's libraries are stored under now. */
  activeNasId: () => string;
  /** Waits between groups of poster look-ups. */
  pause: (ms: number) => Promise<void>;
}

export function itemFromFile(file: ScannedFile, roots: readonly string[]): VideoItem {
  return {
    id: file.path,
    path: file.path,
    name: file.name,
    ...parseVideoName(file.name),
    size: file.size,
    mtime: file.mtime,
    folder: file.folder,
    category: findVideoCategory(file.path, roots),
  };
}

/** Episodes of one series and copies of one film share one look-up. */
export function lookupGroups(items: readonly VideoItem[]): VideoItem[][] {
  const groups = new Map<string, VideoItem[]>();
  for (const item of items) {
    const key = `${item.cleanName}__${item.year ?? ""}`;
    const group = groups.get(key);
    if (group) group.push(item);
    else groups.set(key, [item]);
  }
  return [...groups.values()];
}

/**
 * Scans the folders, looks the titles up, fetches thumbnails for what has no poster, and
 * replaces the library of the NAS that started the scan. Once the folders are listed the
 * result is that NAS's: when the user switches NAS meanwhile, no further NAS call is made
 * (thumbnails are left out) and the result is still stored under the NAS that started it. A
 * switch during the listing ends the scan, leaving the library as it was.
 */
export async function startVideoScan(nasId: string, folders: string[], deps: VideoScanDeps): Promise<void> {
  if (folders.length === 0) return;
  const store = () => useVideoLibrary.getState();
  const stillOurs = () => deps.activeNasId() === nasId;
  const progress = (text: string) => {
    if (store().nasId === nasId) store().setScanning(true, text);
  };
  const problems: string[] = [];
  let listed = 0;
  try {
    const items: VideoItem[] = [];
    for (const [index, folder] of folders.entries()) {
      if (!stillOurs()) {
        notify({ kind: "info", text: "The video scan stopped: another NAS was chosen" });
        return;
      }
      progress(`Scanning ${lastSegment(folder)} (${index + 1}/${folders.length})...`);
      try {
        const scan = await deps.backend.scanVideoFolder(folder);
        items.push(...scan.files.map((file) => itemFromFile(file, folders)));
        listed++;
        problems.push(...scan.unreadFolders);
      } catch (error) {
        console.error(`[Media] Scan error for ${folder}:`, errorText(error));
        problems.push(`${folder} (${errorText(error)})`);
      }
    }

    if (listed === 0) {
      // Not one folder could be listed (the NAS went away): the library stays as it was.
      notify({ kind: "error", text: `The video scan failed: ${problems.join(", ")}` });
      return;
    }

    progress("Fetching movie metadata...");
    const groups = lookupGroups(items);
    for (const [index, group] of groups.entries()) {
      const counted = index + 1;
      if (counted % 5 === 0) progress(`Fetching metadata... (${counted}/${groups.length})`);
      try {
        const match = await deps.backend.posterMatch(group[0].cleanName, group[0].year);
        if (match) {
          for (const item of group) {
            item.posterUrl = tmdbImageAddress(match.posterPath, "w300");
            item.backdropUrl = tmdbImageAddress(match.backdropPath, "w780");
            item.overview = match.overview;
            item.rating = match.rating;
            if (match.releaseDate) item.year = match.releaseDate.slice(0, 4);
            if (match.title) item.cleanName = match.title;
          }
        }
      } catch {
        // A title without a match keeps its file name's title.
      }
      if (counted % 10 === 0) await deps.pause(200);
    }

    progress("Loading thumbnails...");
    for (const item of items) {
      if (item.posterUrl || !stillOurs()) continue;
      try {
        item.thumbnailUrl = await deps.backend.thumbnail(item.path);
      } catch {
        // The card shows its placeholder.
      }
    }

    store().saveLibraryFor(nasId, { folders, items, lastScan: Date.now() });
    if (problems.length > 0) {
      notify({ kind: "error", text: `Some folders could not be scanned: ${problems.join(", ")}` });
    }
  } finally {
    if (store().nasId === nasId) store().setScanning(false);
  }
}
