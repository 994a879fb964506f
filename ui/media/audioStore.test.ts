import { beforeEach, describe, expect, test, vi } from "vitest";
import { useNoticeStore } from "../frame/notices/noticeStore";
import { resetAllStores, resetNasStores } from "../frame/stores";
import { bookmarksKeyPrefix, libraryKeyPrefix, useAudioStore, volumeKey, type AudioTrack } from "./audioStore";

function track(n: number): AudioTrack {
  return {
    id: `audio-/music/t${n}.mp3`,
    path: `/music/t${n}.mp3`,
    name: `t${n}.mp3`,
    title: `Track ${n}`,
    artist: "Artist",
    album: "Album",
    ext: "mp3",
    size: 1000,
    mtime: 0,
    folder: "/music",
  };
}

const tracks = [track(1), track(2), track(3), track(4)];
const store = () => useAudioStore.getState();
const playingIndex = () => store().queue.findIndex((t) => t.id === store().currentTrack?.id);

beforeEach(() => {
  resetAllStores();
  store().loadForNas("nas-a");
});

describe("queue", () => {
  test("playTrack queues the given list in its own order, even with shuffle on", () => {
    store().toggleShuffle();
    store().playTrack(tracks[2], tracks);
    expect(store().queue).toEqual(tracks);
    expect(store()).toMatchObject({ queueIndex: 2, currentTrack: tracks[2], isPlaying: true, currentTime: 0 });
  });

  test("nextTrack walks the queue and stops on the last track with repeat off", () => {
    store().playTrack(tracks[2], tracks);
    store().nextTrack();
    expect(store().currentTrack).toBe(tracks[3]);
    store().nextTrack();
    expect(store()).toMatchObject({ currentTrack: tracks[3], isPlaying: false, queueIndex: 3 });
  });

  test("repeat all starts the queue again; with shuffle on from a newly shuffled queue", () => {
    store().cycleRepeat();
    store().playTrack(tracks[3], tracks);
    store().nextTrack();
    expect(store()).toMatchObject({ currentTrack: tracks[0], queueIndex: 0, isPlaying: true });

    store().toggleShuffle();
    const random = vi.spyOn(Math, "random").mockReturnValue(0);
    store().playTrack(tracks[3], tracks);
    store().nextTrack();
    random.mockRestore();
    // random() = 0 shuffles [1,2,3,4] into [2,3,4,1].
    expect(store().queue.map((t) => t.title)).toEqual(["Track 2", "Track 3", "Track 4", "Track 1"]);
    expect(store()).toMatchObject({ currentTrack: tracks[1], queueIndex: 0 });
  });

  test("repeat one plays the current track again from its start", () => {
    store().cycleRepeat();
    store().cycleRepeat();
    store().playTrack(tracks[1], tracks);
    store().setCurrentTime(100);
    store().nextTrack();
    expect(store()).toMatchObject({ currentTrack: tracks[1], currentTime: 0, isPlaying: true });
  });

  test("cycleRepeat goes off, all, one and back to off", () => {
    const modes = [store().repeatMode];
    for (let i = 0; i < 3; i++) {
      store().cycleRepeat();
      modes.push(store().repeatMode);
    }
    expect(modes).toEqual(["off", "all", "one", "off"]);
  });

  test("prevTrack restarts after 3 seconds, else goes back, never before the first", () => {
    store().playTrack(tracks[1], tracks);
    store().setCurrentTime(3.5);
    store().prevTrack();
    expect(store()).toMatchObject({ currentTrack: tracks[1], currentTime: 0 });
    store().setCurrentTime(2);
    store().prevTrack();
    expect(store().currentTrack).toBe(tracks[0]);
    store().setCurrentTime(2);
    store().prevTrack();
    expect(store()).toMatchObject({ currentTrack: tracks[0], queueIndex: 0 });
  });

  test("an empty queue ignores next and previous", () => {
    store().nextTrack();
    store().prevTrack();
    expect(store()).toMatchObject({ currentTrack: null, queueIndex: -1 });
  });
});

describe("shuffle", () => {
  test("on: the queue is shuffled and the index follows the current track; off keeps that order", () => {
    store().playTrack(tracks[0], tracks);
    const random = vi.spyOn(Math, "random").mockReturnValue(0);
    store().toggleShuffle();
    random.mockRestore();
    expect(store().queue.map((t) => t.title)).toEqual(["Track 2", "Track 3", "Track 4", "Track 1"]);
    expect(playingIndex()).toBe(3);
    expect(store().queueIndex).toBe(3);
    store().toggleShuffle();
    expect(store().shuffled).toBe(false);
    expect(store().queue.map((t) => t.title)).toEqual(["Track 2", "Track 3", "Track 4", "Track 1"]);
  });

  test("playAll with shuffle on plays a shuffled copy from its start", () => {
    store().toggleShuffle();
    const random = vi.spyOn(Math, "random").mockReturnValue(0);
    store().playAll(tracks);
    random.mockRestore();
    expect(store().currentTrack).toBe(tracks[1]);
    expect(tracks.map((t) => t.title)).toEqual(["Track 1", "Track 2", "Track 3", "Track 4"]);
  });
});

describe("failed tracks", () => {
  test("a failed track is skipped; repeat all over a queue whose tracks all fail stops", () => {
    store().cycleRepeat(); // all
    store().playAll(tracks);
    for (let i = 0; i < tracks.length - 1; i++) {
      store().trackFailed();
      expect(store().isPlaying).toBe(true);
    }
    store().trackFailed();
    expect(store().isPlaying).toBe(false);
    expect(useNoticeStore.getState().notices.map((n) => n.text)).toEqual([
      "None of the tracks in the queue could be played",
    ]);
  });

  test("a track that starts clears the count, so one bad track in a queue never stops it", () => {
    store().cycleRepeat();
    store().playAll(tracks.slice(0, 2));
    for (let round = 0; round < 5; round++) {
      store().trackFailed();
      store().trackStarted();
      store().nextTrack();
    }
    expect(store().isPlaying).toBe(true);
  });

  test("with repeat one a failing track is not played again", () => {
    store().cycleRepeat();
    store().cycleRepeat();
    store().playTrack(tracks[0], tracks);
    store().trackFailed();
    expect(store().currentTrack).toBe(tracks[1]);
    store().playTrack(tracks[0], [tracks[0]]);
    store().trackFailed();
    expect(store()).toMatchObject({ currentTrack: tracks[0], isPlaying: false });
  });
});

describe("kept in local storage", () => {
  test("bookmarks are stored per NAS and read back by loadForNas", () => {
    store().saveBookmark(tracks[0].id, 42.5);
    expect(store().getBookmark(tracks[0].id)).toBe(42.5);
    store().loadForNas("nas-b");
    expect(store().getBookmark(tracks[0].id)).toBeUndefined();
    store().loadForNas("nas-a");
    expect(store().getBookmark(tracks[0].id)).toBe(42.5);
    store().clearBookmark(tracks[0].id);
    expect(JSON.parse(window.localStorage.getItem(bookmarksKeyPrefix + "nas-a")!)).toEqual({});
  });

  test("the volume is stored, clamped, and read back when the store starts again", () => {
    expect(store().volume).toBe(0.7);
    store().setVolume(1.4);
    expect(window.localStorage.getItem(volumeKey)).toBe("1");
    store().setVolume(0.3);
    resetAllStores();
    expect(store().volume).toBe(0.3);
  });

  test.each([["not json"], ['{"tracks": 5}'], ["null"]])("an unreadable library (%s) is empty", (text) => {
    window.localStorage.setItem(libraryKeyPrefix + "nas-c", text);
    window.localStorage.setItem(bookmarksKeyPrefix + "nas-c", text);
    store().loadForNas("nas-c");
    expect(store()).toMatchObject({ tracks: [], folders: [], lastScan: 0, bookmarks: {} });
  });

  test("a full storage is reported and the library is kept in memory", () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const problem = store().setTracks(tracks, ["/music"]);
    setItem.mockRestore();
    expect(problem).toBe("the local storage is full");
    expect(store().tracks).toEqual(tracks);
    expect(useNoticeStore.getState().notices[0].text).toBe(
      "The music library could not be saved: the local storage is full",
    );
  });

  test("a scan's library is stored under the NAS that started it, shown only there", () => {
    store().loadForNas("nas-b");
    store().saveLibraryFor("nas-a", tracks, ["/music"]);
    expect(store().tracks).toEqual([]);
    store().loadForNas("nas-a");
    expect(store().tracks).toEqual(tracks);
  });

  test("a change of the active NAS stops playback", () => {
    store().playAll(tracks);
    resetNasStores();
    expect(store()).toMatchObject({ currentTrack: null, isPlaying: false, nasId: "" });
  });
});
