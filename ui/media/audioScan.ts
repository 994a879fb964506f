import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { useAudioStore, type AudioTrack } from "./audioStore";
import { mediaBackend, type ScannedFile } from "./mediaBackend";
import { lastSegment } from "./storage";
import { parseTrackName, unknownAlbum } from "./trackName";

export function trackFromFile(file: ScannedFile): AudioTrack {
  return {
    id: `audio-${file.path}`,
    path: file.path,
    name: file.name,
    ...parseTrackName(file.name),
    ext: file.ext,
    size: file.size,
    mtime: file.mtime,
    folder: file.folder,
  };
}

/** A track without an album takes its folder's name, unless that is the artist's name. */
export function withFolderAlbum(track: AudioTrack): AudioTrack {
  if (track.album !== unknownAlbum) return track;
  const folderName = track.folder.split("/").filter(Boolean).pop() ?? "";
  return folderName !== "" && folderName !== track.artist ? { ...track, album: folderName } : track;
}

export interface ScanDeps {
  scanFolder: (folder: string) => ReturnType<typeof mediaBackend.scanAudioFolder>;
  /** The id the active NAS's libraries are stored under now. */
  activeNasId: () => string;
}

/**
 * Scans the folders one after another and replaces the library of the NAS that started the
 * scan. When the user switches to another NAS meanwhile, no folder is listed on it: the scan
 * ends there and the library stays as it was.
 */
export async function startAudioScan(folders: string[], deps: ScanDeps): Promise<void> {
  const nasId = useAudioStore.getState().nasId;
  const store = () => useAudioStore.getState();
  const stillOurs = () => deps.activeNasId() === nasId && store().nasId === nasId;
  const problems: string[] = [];
  let listed = 0;
  store().setScanning(true, "Starting audio scan...");
  try {
    const tracks: AudioTrack[] = [];
    for (const [index, folder] of folders.entries()) {
      if (!stillOurs()) {
        notify({ kind: "info", text: "The music scan stopped: another NAS was chosen" });
        return;
      }
      store().setScanning(true, `Scanning ${lastSegment(folder)} (${index + 1}/${folders.length})...`);
      try {
        const scan = await deps.scanFolder(folder);
        tracks.push(...scan.files.map(trackFromFile));
        listed++;
        problems.push(...scan.unreadFolders);
      } catch (error) {
        console.error(`[Media] Scan error for ${folder}:`, errorText(error));
        problems.push(`${folder} (${errorText(error)})`);
      }
    }
    if (listed === 0) {
      // Not one folder could be listed (the NAS went away): the library stays as it was.
      notify({ kind: "error", text: `The music scan failed: ${problems.join(", ")}` });
      return;
    }
    store().saveLibraryFor(nasId, tracks.map(withFolderAlbum), folders);
    if (problems.length > 0) {
      notify({ kind: "error", text: `Some folders could not be scanned: ${problems.join(", ")}` });
    }
  } finally {
    if (store().nasId === nasId) store().setScanning(false);
  }
}
