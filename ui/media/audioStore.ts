import { create } from "zustand";
import { notify } from "../frame/notices/noticeStore";
import { registerStore } from "../frame/stores";
import { isRecord, readStoredJson, readStoredText, writeStored } from "./storage";
import { shuffleList } from "./trackName";

// The music of the active NAS: its library, the play queue with shuffle and repeat, the
// position, the volume and the bookmarks. It lives for the whole run, so the mini player plays
// on while the user moves between screens; a change of NAS resets it (the frame's store reset).

export interface AudioTrack {
  id: string;
  path: string;
  name: string;
  title: string;
  artist: string;
  album: string;
  ext: string;
  size: number;
  mtime: number;
  folder: string;
}

export interface AudioBookmark {
  trackId: string;
  position: number;
  timestamp: number;
}

export type RepeatMode = "off" | "all" | "one";
export type MusicView = "all" | "artists" | "albums";

export const libraryKeyPrefix = "orvane_audio_library_";
export const bookmarksKeyPrefix = "orvane_audio_bookmarks_";
export const volumeKey = "orvane_audio_volume";
export const defaultVolume = 0.7;

interface AudioData {
  nasId: string;
  tracks: AudioTrack[];
  folders: string[];
  lastScan: number;
  scanning: boolean;
  scanProgress: string;
  currentTrack: AudioTrack | null;
  isPlaying: boolean;
  volume: number;
  currentTime: number;
  duration: number;
  queue: AudioTrack[];
  queueIndex: number;
  shuffled: boolean;
  repeatMode: RepeatMode;
  bookmarks: Record<string, AudioBookmark>;
  musicView: MusicView;
  /** Tracks that failed one after another since one last started. */
  failedInRow: number;
}

export interface AudioState extends AudioData {
  loadForNas: (nasId: string) => void;
  /** Replaces the library of the current NAS and stores it; answers why it could not be stored. */
  setTracks: (tracks: AudioTrack[], folders: string[]) => string | null;
  /** Stores a scan's library under the NAS that started it; shown only if it is still current. */
  saveLibraryFor: (nasId: string, tracks: AudioTrack[], folders: string[]) => string | null;
  setScanning: (scanning: boolean, progress?: string) => void;
  playTrack: (track: AudioTrack, list?: AudioTrack[]) => void;
  playAll: (list: AudioTrack[], start?: number) => void;
  togglePlay: () => void;
  nextTrack: () => void;
  prevTrack: () => void;
  seek: (seconds: number) => void;
  setCurrentTime: (seconds: number) => void;
  setDuration: (seconds: number) => void;
  setIsPlaying: (playing: boolean) => void;
  setVolume: (volume: number) => void;
  toggleShuffle: () => void;
  cycleRepeat: () => void;
  saveBookmark: (trackId: string, position: number) => void;
  getBookmark: (trackId: string) => number | undefined;
  clearBookmark: (trackId: string) => void;
  setMusicView: (view: MusicView) => void;
  /** The player started the current track. */
  trackStarted: () => void;
  /** The player could not play the current track: go on, or stop when the whole queue failed. */
  trackFailed: () => void;
  reset: () => void;
}

interface AudioLibrary {
  tracks: AudioTrack[];
  folders: string[];
  lastScan: number;
}

function readLibrary(nasId: string): AudioLibrary {
  const stored = readStoredJson(libraryKeyPrefix + nasId);
  if (!isRecord(stored)) return { tracks: [], folders: [], lastScan: 0 };
  return {
    tracks: Array.isArray(stored.tracks) ? (stored.tracks as unknown[]).filter(isTrack) : [],
    folders: Array.isArray(stored.folders) ? stored.folders.filter((f): f is string => typeof f === "string") : [],
    lastScan: typeof stored.lastScan === "number" ? stored.lastScan : 0,
  };
}

function isTrack(value: unknown): value is AudioTrack {
  return isRecord(value) && typeof value.id === "string" && typeof value.path === "string";
}

function readBookmarks(nasId: string): Record<string, AudioBookmark> {
  const stored = readStoredJson(bookmarksKeyPrefix + nasId);
  if (!isRecord(stored)) return {};
  const bookmarks: Record<string, AudioBookmark> = {};
  for (const [id, mark] of Object.entries(stored)) {
    if (isRecord(mark) && typeof mark.position === "number" && Number.isFinite(mark.position)) {
      bookmarks[id] = { trackId: id, position: mark.position, timestamp: Number(mark.timestamp) || 0 };
    }
  }
  return bookmarks;
}

export function readVolume(): number {
  const text = readStoredText(volumeKey);
  const volume = text === null ? NaN : Number.parseFloat(text);
  return Number.isFinite(volume) ? Math.min(1, Math.max(0, volume)) : defaultVolume;
}

function reportUnsaved(what: string, problem: string | null): string | null {
  if (problem) notify({ kind: "error", text: `${what} could not be saved: ${problem}` });
  return problem;
}

function initialData(): AudioData {
  return {
    nasId: "",
    tracks: [],
    folders: [],
    lastScan: 0,
    scanning: false,
    scanProgress: "",
    currentTrack: null,
    isPlaying: false,
    volume: readVolume(),
    currentTime: 0,
    duration: 0,
    queue: [],
    queueIndex: -1,
    shuffled: false,
    repeatMode: "off",
    bookmarks: {},
    musicView: "all",
    failedInRow: 0,
  };
}

const stopped = {
  currentTrack: null,
  isPlaying: false,
  queue: [],
  queueIndex: -1,
  currentTime: 0,
  duration: 0,
  failedInRow: 0,
} satisfies Partial<AudioData>;

/** The position after the current one, or what playback does at the end of the queue. */
function advance(state: AudioData): Partial<AudioData> {
  const next = state.queueIndex + 1;
  if (next < state.queue.length) {
    return { queueIndex: next, currentTrack: state.queue[next], currentTime: 0, isPlaying: true };
  }
  if (state.repeatMode === "all") {
    const queue = state.shuffled ? shuffleList(state.queue) : state.queue;
    return { queue, queueIndex: 0, currentTrack: queue[0], currentTime: 0, isPlaying: true };
  }
  return { isPlaying: false };
}

export const useAudioStore = create<AudioState>()((set, get) => ({
  ...initialData(),

  loadForNas: (nasId) => {
    if (nasId === get().nasId) return;
    const library = readLibrary(nasId);
    set({ nasId, ...library, bookmarks: readBookmarks(nasId), ...stopped, scanning: false, scanProgress: "" });
  },

  setTracks: (tracks, folders) => get().saveLibraryFor(get().nasId, tracks, folders),

  saveLibraryFor: (nasId, tracks, folders) => {
    const library: AudioLibrary = { tracks, folders, lastScan: Date.now() };
    if (get().nasId === nasId) set(library);
    return reportUnsaved("The music library", writeStored(libraryKeyPrefix + nasId, JSON.stringify(library)));
  },

  setScanning: (scanning, progress = "") => set({ scanning, scanProgress: progress }),

  playTrack: (track, list) => {
    const queue = list ?? get().tracks;
    const at = queue.findIndex((t) => t.id === track.id);
    set({ queue, queueIndex: Math.max(0, at), currentTrack: track, isPlaying: true, currentTime: 0, failedInRow: 0 });
  },

  playAll: (list, start = 0) => {
    const queue = get().shuffled ? shuffleList(list) : list;
    set({
      queue,
      queueIndex: start,
      currentTrack: queue[start] ?? null,
      isPlaying: queue[start] !== undefined,
      currentTime: 0,
      failedInRow: 0,
    });
  },

  togglePlay: () => set((s) => ({ isPlaying: s.currentTrack !== null && !s.isPlaying })),

  nextTrack: () => {
    const state = get();
    if (state.queue.length === 0) return;
    if (state.repeatMode === "one") {
      set({ currentTime: 0, isPlaying: true });
      return;
    }
    set(advance(state));
  },

  prevTrack: () => {
    const state = get();
    if (state.queue.length === 0) return;
    if (state.currentTime > 3) {
      set({ currentTime: 0 });
      return;
    }
    const at = Math.max(0, state.queueIndex - 1);
    set({ queueIndex: at, currentTrack: state.queue[at], currentTime: 0 });
  },

  seek: (seconds) => set({ currentTime: seconds }),
  setCurrentTime: (seconds) => set({ currentTime: seconds }),
  setDuration: (seconds) => set({ duration: seconds }),
  setIsPlaying: (playing) => set({ isPlaying: playing }),

  setVolume: (volume) => {
    const clamped = Math.min(1, Math.max(0, volume));
    set({ volume: clamped });
    reportUnsaved("The volume", writeStored(volumeKey, String(clamped)));
  },

  toggleShuffle: () => {
    const state = get();
    if (state.shuffled) {
      set({ shuffled: false });
      return;
    }
    const queue = shuffleList(state.queue);
    const current = state.currentTrack;
    const at = current ? queue.findIndex((t) => t.id === current.id) : -1;
    set({ shuffled: true, queue, queueIndex: Math.max(0, at) });
  },

  cycleRepeat: () =>
    set((s) => ({ repeatMode: s.repeatMode === "off" ? "all" : s.repeatMode === "all" ? "one" : "off" })),

  saveBookmark: (trackId, position) => {
    const bookmarks = { ...get().bookmarks, [trackId]: { trackId, position, timestamp: Date.now() } };
    set({ bookmarks });
    reportUnsaved("The bookmark", writeStored(bookmarksKeyPrefix + get().nasId, JSON.stringify(bookmarks)));
  },

  getBookmark: (trackId) => get().bookmarks[trackId]?.position,

  clearBookmark: (trackId) => {
    if (!(trackId in get().bookmarks)) return;
    const bookmarks = { ...get().bookmarks };
    delete bookmarks[trackId];
    set({ bookmarks });
    reportUnsaved("The bookmarks", writeStored(bookmarksKeyPrefix + get().nasId, JSON.stringify(bookmarks)));
  },

  setMusicView: (musicView) => set({ musicView }),

  trackStarted: () => {
    if (get().failedInRow !== 0) set({ failedInRow: 0 });
  },

  trackFailed: () => {
    const state = get();
    if (state.queue.length === 0) return;
    const failedInRow = state.failedInRow + 1;
    if (failedInRow >= state.queue.length) {
      // Every track of the queue failed in a row: with repeat on, going round again would only
      // fail again, for ever.
      set({ isPlaying: false, failedInRow: 0 });
      notify({ kind: "error", text: "None of the tracks in the queue could be played" });
      return;
    }
    // A track that failed is not played again at once, even with repeat "one".
    set({ ...advance(state), failedInRow });
  },

  reset: () => set(initialData()),
}));

registerStore(() => useAudioStore.getState().reset());
