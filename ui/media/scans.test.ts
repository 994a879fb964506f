import { beforeEach, describe, expect, test, vi } from "vitest";
import { useNoticeStore } from "../frame/notices/noticeStore";
import { resetAllStores } from "../frame/stores";
import { startAudioScan } from "./audioScan";
import { libraryKeyPrefix, useAudioStore } from "./audioStore";
import type { FolderScan, PosterMatch, ScannedFile } from "./mediaBackend";
import { mediaLibraryKeyPrefix, readMediaLibrary, useVideoLibrary } from "./videoLibrary";
import { startVideoScan } from "./videoScan";

function file(path: string): ScannedFile {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return { path, name, folder: path.slice(0, path.lastIndexOf("/")), size: 10, mtime: 5, ext: name.split(".").pop()! };
}

function scanOf(...paths: string[]): FolderScan {
  return { files: paths.map(file), unreadFolders: [] };
}

const notices = () => useNoticeStore.getState().notices.map((n) => n.text);
let activeNas = "nas-a";

beforeEach(() => {
  resetAllStores();
  activeNas = "nas-a";
});

describe("music scan", () => {
  test("names, the album rule, and the library stored for the NAS", async () => {
    useAudioStore.getState().loadForNas("nas-a");
    const scanFolder = vi.fn(async (folder: string) =>
      folder === "/music"
        ? scanOf("/music/Queen/Greatest Hits/Queen - Bohemian Rhapsody.mp3", "/music/Intro.mp3", "/music/Queen/Queen - Solo.mp3")
        : Promise.reject(new Error("Network error: refused")),
    );
    await startAudioScan(["/music", "/gone"], { scanFolder, activeNasId: () => activeNas });
    const tracks = useAudioStore.getState().tracks;
    expect(tracks.map((t) => [t.artist, t.title, t.album])).toEqual([
      ["Queen", "Bohemian Rhapsody", "Greatest Hits"],
      ["Unknown Artist", "Intro", "music"],
      ["Queen", "Solo", "Unknown Album"],
    ]);
    expect(tracks[0].id).toBe("audio-/music/Queen/Greatest Hits/Queen - Bohemian Rhapsody.mp3");
    expect(useAudioStore.getState()).toMatchObject({ scanning: false, folders: ["/music", "/gone"] });
    expect(JSON.parse(window.localStorage.getItem(libraryKeyPrefix + "nas-a")!).tracks).toHaveLength(3);
    expect(notices()).toEqual(["Some folders could not be scanned: /gone (Network error: refused)"]);
  });

  test("a full storage still closes the scanning view and keeps the tracks in memory", async () => {
    useAudioStore.getState().loadForNas("nas-a");
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    await startAudioScan(["/music"], { scanFolder: async () => scanOf("/music/a.mp3"), activeNasId: () => activeNas });
    setItem.mockRestore();
    expect(useAudioStore.getState()).toMatchObject({ scanning: false });
    expect(useAudioStore.getState().tracks).toHaveLength(1);
    expect(notices()[0]).toMatch(/could not be saved: the local storage is full/);
  });

  test("switching NAS during the scan lists nothing on the new NAS and stores nothing", async () => {
    useAudioStore.getState().loadForNas("nas-a");
    const scanFolder = vi.fn(async () => {
      activeNas = "nas-b";
      resetAllStores();
      useAudioStore.getState().loadForNas("nas-b");
      return scanOf("/music/a.mp3");
    });
    await startAudioScan(["/one", "/two"], { scanFolder, activeNasId: () => activeNas });
    expect(scanFolder).toHaveBeenCalledTimes(1);
    expect(window.localStorage.getItem(libraryKeyPrefix + "nas-b")).toBeNull();
    expect(window.localStorage.getItem(libraryKeyPrefix + "nas-a")).toBeNull();
    expect(useAudioStore.getState().scanning).toBe(false);
  });
});

describe("a scan that lists no folder at all", () => {
  test.each(["music", "video"])("keeps the %s library as it was and says why", async (kind) => {
    const refused = async () => Promise.reject(new Error("Network error: refused"));
    if (kind === "music") {
      useAudioStore.getState().loadForNas("nas-a");
      window.localStorage.setItem(libraryKeyPrefix + "nas-a", '{"tracks":[],"folders":["/kept"],"lastScan":1}');
      await startAudioScan(["/music"], { scanFolder: refused, activeNasId: () => activeNas });
      expect(JSON.parse(window.localStorage.getItem(libraryKeyPrefix + "nas-a")!).folders).toEqual(["/kept"]);
      expect(useAudioStore.getState().scanning).toBe(false);
    } else {
      useVideoLibrary.getState().loadForNas("nas-a");
      window.localStorage.setItem(mediaLibraryKeyPrefix + "nas-a", '{"folders":["/kept"],"items":[],"lastScan":1}');
      const backend = { scanVideoFolder: refused, posterMatch: vi.fn(), thumbnail: vi.fn() };
      await startVideoScan("nas-a", ["/video"], { backend, activeNasId: () => activeNas, pause: async () => {} });
      expect(readMediaLibrary("nas-a").folders).toEqual(["/kept"]);
      expect(useVideoLibrary.getState().scanning).toBe(false);
    }
    expect(useNoticeStore.getState().notices.at(-1)?.text).toBe(
      `The ${kind} scan failed: /${kind} (Network error: refused)`,
    );
  });
});

describe("video scan", () => {
  const pause = vi.fn(async () => {});

  function backend(match: (query: string) => PosterMatch | null, thumbnail = async (_path: string) => "data:image/jpeg;base64,AA==") {
    return {
      scanVideoFolder: vi.fn(async (_folder: string) =>
        scanOf("/video/Shows/Show.S01E01.mkv", "/video/Shows/Show.S01E02.mkv", "/video/Films/Film.2001.1080p.mkv", "/video/loose.mp4"),
      ),
      posterMatch: vi.fn(async (query: string, _year: string | undefined) => match(query)),
      thumbnail: vi.fn(thumbnail),
    };
  }

  test("one look-up per title group, TMDB details applied, thumbnails only without a poster", async () => {
    useVideoLibrary.getState().loadForNas("nas-a");
    const deps = backend((query) =>
      query === "Show" ? { title: "The Show", releaseDate: "2008-01-20", posterPath: "/p.jpg", rating: 8.5 } : null,
    );
    await startVideoScan("nas-a", ["/video"], { backend: deps, activeNasId: () => activeNas, pause });
    expect(deps.posterMatch.mock.calls).toEqual([
      ["Show", undefined],
      ["Film", "2001"],
      ["loose", undefined],
    ]);
    const items = useVideoLibrary.getState().library.items;
    expect(items.map((i) => [i.cleanName, i.year, i.category])).toEqual([
      ["The Show", "2008", "Shows"],
      ["The Show", "2008", "Shows"],
      ["Film", "2001", "Films"],
      ["loose", undefined, "Uncategorized"],
    ]);
    expect(items[0].posterUrl).toBe("https://image.tmdb.org/t/p/w300/p.jpg");
    expect(deps.thumbnail.mock.calls.map((c) => c[0])).toEqual(["/video/Films/Film.2001.1080p.mkv", "/video/loose.mp4"]);
    expect(readMediaLibrary("nas-a").items).toHaveLength(4);
    expect(useVideoLibrary.getState().scanning).toBe(false);
  });

  test("progress every fifth look-up and a pause after every tenth", async () => {
    useVideoLibrary.getState().loadForNas("nas-a");
    const progress: string[] = [];
    const unsubscribe = useVideoLibrary.subscribe((s) => progress.push(s.scanProgress));
    const names = Array.from({ length: 25 }, (_, i) => `/video/Title${String.fromCharCode(65 + i)}.mkv`);
    const deps = { ...backend(() => null), scanVideoFolder: vi.fn(async () => scanOf(...names)) };
    pause.mockClear();
    await startVideoScan("nas-a", ["/video"], { backend: deps, activeNasId: () => activeNas, pause });
    unsubscribe();
    expect(progress.filter((p) => p.startsWith("Fetching metadata..."))).toEqual(
      [5, 10, 15, 20, 25].map((n) => `Fetching metadata... (${n}/25)`),
    );
    expect(pause).toHaveBeenCalledTimes(2);
  });

  test("a NAS switch after the listing stores the result under the NAS that started the scan", async () => {
    useVideoLibrary.getState().loadForNas("nas-a");
    const deps = backend(() => {
      activeNas = "nas-b";
      resetAllStores();
      useVideoLibrary.getState().loadForNas("nas-b");
      return null;
    });
    await startVideoScan("nas-a", ["/video"], { backend: deps, activeNasId: () => activeNas, pause });
    expect(deps.thumbnail).not.toHaveBeenCalled();
    expect(readMediaLibrary("nas-a").items).toHaveLength(4);
    expect(window.localStorage.getItem(mediaLibraryKeyPrefix + "nas-b")).toBeNull();
    expect(useVideoLibrary.getState()).toMatchObject({ nasId: "nas-b", scanning: false, library: { items: [] } });
  });

  test("a library too large for the storage is saved without thumbnails, else kept in memory", async () => {
    useVideoLibrary.getState().loadForNas("nas-a");
    const realSetItem = Storage.prototype.setItem;
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key, value) {
      if (value.includes("data:image")) throw new DOMException("full", "QuotaExceededError");
      realSetItem.call(this, key, value);
    });
    await startVideoScan("nas-a", ["/video"], { backend: backend(() => null), activeNasId: () => activeNas, pause });
    expect(readMediaLibrary("nas-a").items.every((item) => item.thumbnailUrl === undefined)).toBe(true);
    expect(useVideoLibrary.getState().library.items[0].thumbnailUrl).toBe("data:image/jpeg;base64,AA==");
    expect(notices()).toEqual([
      "The video library was saved without its thumbnails: they do not fit in the local storage",
    ]);

    setItem.mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    await startVideoScan("nas-a", ["/video"], { backend: backend(() => null), activeNasId: () => activeNas, pause });
    setItem.mockRestore();
    expect(useVideoLibrary.getState()).toMatchObject({ scanning: false });
    expect(useVideoLibrary.getState().library.items).toHaveLength(4);
    expect(notices()[1]).toBe(
      "The video library could not be saved (the local storage is full): it is kept until the program closes",
    );
  });
});
