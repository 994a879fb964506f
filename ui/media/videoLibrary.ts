import { create } from "zustand";
import { notify } from "../frame/notices/noticeStore";
import { registerStore } from "../frame/stores";
import { isRecord, readStoredJson, writeStored } from "./storage";

// The video library of the active NAS, kept per NAS in local storage, and the scan that is
// filling it. Kept in a store rather than in the screen, so a scan started on the screen goes
// on (and stays shown) while the user is elsewhere.

export interface VideoItem {
  id: string;
  path: string;
  name: string;
  cleanName: string;
  year?: string;
  size: number;
  mtime: number;
  folder: string;
  category: string;
  posterUrl?: string;
  backdropUrl?: string;
  overview?: string;
  rating?: number;
  thumbnailUrl?: string;
}

export interface MediaLibrary {
  folders: string[];
  items: VideoItem[];
  lastScan: number;
}

export const mediaLibraryKeyPrefix = "orvane_media_library_";

export const emptyLibrary: MediaLibrary = { folders: [], items: [], lastScan: 0 };

export function readMediaLibrary(nasId: string): MediaLibrary {
  const stored = readStoredJson(mediaLibraryKeyPrefix + nasId);
  if (!isRecord(stored) || !Array.isArray(stored.folders)) return emptyLibrary;
  return {
    folders: stored.folders.filter((f): f is string => typeof f === "string"),
    items: Array.isArray(stored.items)
      ? (stored.items as unknown[]).filter(
          (item): item is VideoItem => isRecord(item) && typeof item.id === "string" && typeof item.path === "string",
        )
      : [],
    lastScan: typeof stored.lastScan === "number" ? stored.lastScan : 0,
  };
}

/**
 * Stores the library under the NAS's key. When it does not fit, it is stored without its
 * thumbnails (data addresses, by far its largest part); when even that fails, it is kept only
 * in memory. Either way the user is told.
 */
export function storeMediaLibrary(nasId: string, library: MediaLibrary): void {
  const key = mediaLibraryKeyPrefix + nasId;
  const problem = writeStored(key, JSON.stringify(library));
  if (problem === null) return;
  if (library.items.some((item) => item.thumbnailUrl !== undefined)) {
    const lean = { ...library, items: library.items.map(({ thumbnailUrl: _dropped, ...item }) => item) };
    if (writeStored(key, JSON.stringify(lean)) === null) {
      notify({
        kind: "info",
        text: "The video library was saved without its thumbnails: they do not fit in the local storage",
      });
      return;
    }
  }
  notify({ kind: "error", text: `The video library could not be saved (${problem}): it is kept until the program closes` });
}

interface VideoLibraryState {
  nasId: string | null;
  library: MediaLibrary;
  scanning: boolean;
  scanProgress: string;
  loadForNas: (nasId: string) => void;
  /** Keeps a scan's library for the NAS that started it; shown only if that NAS is current. */
  saveLibraryFor: (nasId: string, library: MediaLibrary) => void;
  setScanning: (scanning: boolean, progress?: string) => void;
  reset: () => void;
}

export const useVideoLibrary = create<VideoLibraryState>()((set, get) => ({
  nasId: null,
  library: emptyLibrary,
  scanning: false,
  scanProgress: "",
  loadForNas: (nasId) => {
    if (get().nasId === nasId) return;
    set({ nasId, library: readMediaLibrary(nasId), scanning: false, scanProgress: "" });
  },
  saveLibraryFor: (nasId, library) => {
    if (get().nasId === nasId) set({ library });
    storeMediaLibrary(nasId, library);
  },
  setScanning: (scanning, progress = "") => set({ scanning, scanProgress: progress }),
  reset: () => set({ nasId: null, library: emptyLibrary, scanning: false, scanProgress: "" }),
}));

registerStore(() => useVideoLibrary.getState().reset());
