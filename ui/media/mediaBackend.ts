// Every call the media screens make to the backend goes through here, so the screens, the
// stores and the scans read plain records and never the commands' wire shapes.
import { invoke } from "../frame/commands";
import { errorText } from "../frame/errorText";
import { isRecord } from "./storage";

/** One media file of a scan, with what the NAS did not give left out. */
export interface ScannedFile {
  path: string;
  name: string;
  folder: string;
  size: number;
  mtime: number;
  ext: string;
}

export interface FolderScan {
  files: ScannedFile[];
  /** Folders below the scanned one that the NAS would not list. */
  unreadFolders: string[];
}

/** What the library reads of a TMDB match (films and series alike). */
export interface PosterMatch {
  title?: string;
  releaseDate?: string;
  posterPath?: string;
  backdropPath?: string;
  overview?: string;
  rating?: number;
}

export interface PickerFolder {
  path: string;
  name: string;
}

/** Where the loopback media proxy listens for this run; port 0 when it does not. */
export interface ProxyAccess {
  port: number;
  token: string;
}

function text(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

function count(value: unknown): number {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value === "string" && value.trim() !== "" && Number.isFinite(Number(value))) return Number(value);
  return 0;
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? name.toLowerCase() : name.slice(dot + 1).toLowerCase();
}

export function readFolderScan(answer: unknown, listKey: "videos" | "files", scannedFolder: string): FolderScan {
  if (!isRecord(answer)) throw new Error("The scan gave no answer");
  const list = answer[listKey];
  if (!Array.isArray(list)) throw new Error("The scan's answer holds no list of files");
  const files: ScannedFile[] = [];
  for (const entry of list) {
    if (!isRecord(entry)) continue;
    const path = text(entry.path);
    if (path === undefined) continue;
    const name = text(entry.name) ?? path.slice(path.lastIndexOf("/") + 1);
    files.push({
      path,
      name,
      folder: text(entry.folder) ?? scannedFolder,
      size: count(entry.size),
      mtime: count(entry.mtime),
      ext: text(entry.ext) ?? extensionOf(name),
    });
  }
  const failed = Array.isArray(answer.failed_folders) ? answer.failed_folders : [];
  const unreadFolders = failed.flatMap((folder) => (isRecord(folder) && typeof folder.path === "string" ? [folder.path] : []));
  return { files, unreadFolders };
}

export function readPosterMatch(answer: unknown): PosterMatch | null {
  if (!isRecord(answer) || !Array.isArray(answer.results) || answer.results.length === 0) return null;
  const first: unknown = answer.results[0];
  if (!isRecord(first)) return null;
  const rating = typeof first.vote_average === "number" ? first.vote_average : undefined;
  return {
    title: text(first.title),
    releaseDate: text(first.release_date),
    posterPath: text(first.poster_path),
    backdropPath: text(first.backdrop_path),
    overview: text(first.overview),
    rating,
  };
}

/** The folders of a share list or a folder listing, or null when the NAS refused it. */
export function readPickerFolders(reply: unknown, listKey: "shares" | "files"): PickerFolder[] | null {
  if (!isRecord(reply) || reply.success !== true || !isRecord(reply.data)) return null;
  const list = reply.data[listKey];
  if (!Array.isArray(list)) return null;
  return list.flatMap((entry) => {
    if (!isRecord(entry)) return [];
    const isFolder = listKey === "shares" ? entry.isdir !== false : entry.isdir === true;
    const path = text(entry.path);
    if (!isFolder || path === undefined) return [];
    return [{ path, name: text(entry.name) ?? path }];
  });
}

let knownAccess: ProxyAccess | null = null;

// The proxy answers only addresses that carry the run's token, which the backend hands to the
// page alone. Without a token the player falls back to nothing worse than a refused address.
async function proxyToken(): Promise<string> {
  try {
    const token: unknown = await invoke("media_proxy_token");
    return typeof token === "string" ? token : "";
  } catch {
    return "";
  }
}

export const mediaBackend = {
  async scanVideoFolder(folderPath: string): Promise<FolderScan> {
    return readFolderScan(await invoke("media_scan_folder", { folderPath }), "videos", folderPath);
  },

  async scanAudioFolder(folderPath: string): Promise<FolderScan> {
    return readFolderScan(await invoke("audio_scan_folder", { folderPath }), "files", folderPath);
  },

  /** A data address of the file's thumbnail. */
  async thumbnail(path: string): Promise<string> {
    return await invoke("media_get_thumbnail_url", { path });
  },

  /** The NAS's own download address of the file (it carries the session id). */
  async downloadAddress(path: string): Promise<string> {
    return await invoke("media_get_stream_url", { path });
  },

  async posterMatch(query: string, year: string | undefined): Promise<PosterMatch | null> {
    return readPosterMatch(await invoke("tmdb_search", { query, year: year ?? null }));
  },

  async listShares(): Promise<PickerFolder[] | null> {
    return readPickerFolders(await invoke("file_list_shares"), "shares");
  },

  async listFolder(folderPath: string): Promise<PickerFolder[] | null> {
    return readPickerFolders(await invoke("file_list", { request: { folder_path: folderPath } }), "files");
  },

  /** The proxy's port and the run's token; asked again until the proxy listens. */
  async proxyAccess(): Promise<ProxyAccess> {
    if (knownAccess) return knownAccess;
    const port = await invoke("get_proxy_port");
    if (typeof port !== "number" || port <= 0) return { port: 0, token: "" };
    knownAccess = { port, token: await proxyToken() };
    return knownAccess;
  },

  async openInBrowser(url: string): Promise<void> {
    await invoke("opener:open_url", { url });
  },
};

/** Forgets the proxy's access (for tests, which start each case from a fresh backend). */
export function forgetProxyAccess(): void {
  knownAccess = null;
}

/** The proxy's address of a whole NAS file (seekable). */
export function proxyStreamAddress(access: ProxyAccess, path: string): string {
  return `http://localhost:${access.port}/stream?path=${encodeURIComponent(path)}&token=${encodeURIComponent(access.token)}`;
}

/**
 * The address a player plays a NAS file from: the media proxy when it listens, else the NAS's
 * own download address.
 */
export async function playbackAddress(path: string): Promise<string> {
  let access: ProxyAccess = { port: 0, token: "" };
  try {
    access = await mediaBackend.proxyAccess();
  } catch (error) {
    console.error("[Media] Failed to get proxy port:", errorText(error));
  }
  return access.port > 0 ? proxyStreamAddress(access, path) : await mediaBackend.downloadAddress(path);
}

/** The TMDB image service's address of a poster (w300) or backdrop (w780). */
export function tmdbImageAddress(imagePath: string | undefined, width: "w300" | "w780"): string | undefined {
  return imagePath ? `https://image.tmdb.org/t/p/${width}${imagePath}` : undefined;
}
