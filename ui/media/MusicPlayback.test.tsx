import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { bookmarksKeyPrefix, libraryKeyPrefix, useAudioStore, type AudioTrack } from "./audioStore";
import { forgetProxyAccess } from "./mediaBackend";
import { MediaScreen } from "./MediaScreen";
import { mediaLibraryKeyPrefix } from "./videoLibrary";
import { MiniPlayer } from "./MiniPlayer";
import { giveElementsASize } from "../frame/testing/elementSize";
import { makeTrack } from "./testing/makeTrack";

let mock: InvokeMock | null = null;
// The proxy's token command, which this version's command table may not hold yet.
const tokenHandler = { media_proxy_token: () => "run+token" } as unknown as CommandHandlers;
let restoreSize = () => {};

beforeEach(() => {
  forgetProxyAccess();
  restoreSize = giveElementsASize();
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
});

afterEach(() => {
  mock?.restore();
  mock = null;
  restoreSize();
  vi.restoreAllMocks();
});

function storeMusic(nasId: string, tracks: AudioTrack[]) {
  window.localStorage.setItem(libraryKeyPrefix + nasId, JSON.stringify({ tracks, folders: ["/music"], lastScan: 1 }));
  // A video library too, so the screen opens on its main view with the tabs.
  window.localStorage.setItem(mediaLibraryKeyPrefix + nasId, JSON.stringify({ folders: ["/video"], items: [], lastScan: 1 }));
}

function show(handlers: CommandHandlers = {}) {
  mock = mockInvoke({ get_proxy_port: () => 41000, ...tokenHandler, ...handlers });
  const view = renderFrame(
    <>
      <MediaScreen />
      <MiniPlayer />
    </>,
    { route: "/app/media", connection: { activeNas: makeNas({ id: "nas-a" }) } },
  );
  return view;
}

const audio = () => document.querySelector("audio")!;

/** jsdom's media elements do not play: the test sets the position and the length. */
function placeElement(currentTime: number, duration: number) {
  Object.defineProperty(audio(), "currentTime", { configurable: true, writable: true, value: currentTime });
  Object.defineProperty(audio(), "duration", { configurable: true, writable: true, value: duration });
}

async function openMusic() {
  fireEvent.click(await screen.findByRole("tab", { name: /Music/ }));
}

describe("music library and mini player", () => {
  test("thousands of tracks render only the rows in view; a row plays through the proxy", async () => {
    const tracks = Array.from({ length: 5000 }, (_, i) => makeTrack(`/music/Band - Song ${i}.m4a`, { title: `Song ${i}`, artist: "Band" }));
    storeMusic("nas-a", tracks);
    show();
    await openMusic();
    expect(await screen.findByText("5000 tracks")).toBeInTheDocument();
    const rows = within(screen.getByRole("table", { name: "Tracks" })).getAllByRole("row");
    expect(rows.length).toBeLessThan(60);
    fireEvent.click(screen.getByRole("row", { name: "Song 2 by Band" }));
    const player = await screen.findByRole("region", { name: "Mini player" });
    expect(within(player).getByText("Song 2")).toBeInTheDocument();
    expect(within(player).getByText("3/5000")).toBeInTheDocument();
    await waitFor(() =>
      expect(audio().getAttribute("src")).toBe(
        "http://localhost:41000/stream?path=%2Fmusic%2FBand%20-%20Song%202.m4a&token=run%2Btoken",
      ),
    );
  });

  test("artists and albums views group the tracks; a group plays as a whole", async () => {
    storeMusic("nas-a", [
      makeTrack("/music/a.mp3", { title: "One", artist: "Queen", album: "Jazz" }),
      makeTrack("/music/b.mp3", { title: "Two", artist: "Queen", album: "Innuendo" }),
      makeTrack("/music/c.mp3", { title: "Three", artist: "ABBA", album: "Arrival" }),
    ]);
    show();
    await openMusic();
    expect(await screen.findByText("2 artists")).toBeInTheDocument();
    expect(screen.getByText("3 albums")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: /Artists/ }));
    fireEvent.click(screen.getByText("Queen"));
    expect(screen.getByRole("row", { name: "Two by Queen" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Play ABBA" }));
    expect(useAudioStore.getState().currentTrack?.title).toBe("Three");
  });

  test("a pause away from the ends keeps a bookmark, and the track starts there next time", async () => {
    const track = makeTrack("/music/long.m4a");
    storeMusic("nas-a", [track]);
    show();
    await openMusic();
    fireEvent.click(await screen.findByRole("row", { name: /long/ }));
    await waitFor(() => expect(audio().getAttribute("src")).toContain("/stream?path="));
    placeElement(10, 200);
    fireEvent.click(screen.getByTitle("Pause"));
    expect(JSON.parse(window.localStorage.getItem(bookmarksKeyPrefix + "nas-a")!)[track.id].position).toBe(10);
    expect(screen.getByTitle("Remove bookmark")).toBeInTheDocument();

    // Elsewhere (the store starts again as after a restart), the track resumes at 10 s.
    act(() => {
      useAudioStore.getState().reset();
      useAudioStore.getState().loadForNas("nas-a");
    });
    const play = vi.mocked(HTMLMediaElement.prototype.play);
    act(() => useAudioStore.getState().playTrack(track, [track]));
    await waitFor(() => expect(useAudioStore.getState().currentTime).toBe(10));
    // The element jumps once its metadata is known, and plays once it has landed there.
    play.mockClear();
    fireEvent(audio(), new Event("loadedmetadata"));
    expect(audio().currentTime).toBe(10);
    expect(play).not.toHaveBeenCalled();
    fireEvent(audio(), new Event("seeked"));
    expect(play).toHaveBeenCalledTimes(1);
  });

  test.each([
    [3, 200],
    [197, 200],
  ])("a pause at %s s of %s keeps no bookmark", async (position, length) => {
    const track = makeTrack("/music/short.m4a");
    storeMusic("nas-a", [track]);
    show();
    await openMusic();
    fireEvent.click(await screen.findByRole("row", { name: /short/ }));
    await waitFor(() => expect(audio().getAttribute("src")).toContain("/stream"));
    placeElement(position, length);
    fireEvent.click(screen.getByTitle("Pause"));
    expect(window.localStorage.getItem(bookmarksKeyPrefix + "nas-a")).toBeNull();
  });

  test("without the proxy the track plays from the NAS's download address", async () => {
    storeMusic("nas-a", [makeTrack("/music/x.mp3")]);
    show({ get_proxy_port: () => 0, media_get_stream_url: () => "https://nas:5001/webapi/entry.cgi?x=1" });
    await openMusic();
    fireEvent.click(await screen.findByRole("row", { name: /x/ }));
    await waitFor(() => expect(audio().getAttribute("src")).toBe("https://nas:5001/webapi/entry.cgi?x=1"));
  });

  test("a track that cannot be played is skipped after half a second", async () => {
    storeMusic("nas-a", [makeTrack("/music/bad.mp3", { title: "Bad" }), makeTrack("/music/good.mp3", { title: "Good" })]);
    show();
    await openMusic();
    fireEvent.click(await screen.findByRole("row", { name: /Bad/ }));
    await waitFor(() => expect(audio().getAttribute("src")).toContain("bad.mp3"));
    vi.useFakeTimers();
    fireEvent.error(audio());
    act(() => vi.advanceTimersByTime(499));
    expect(useAudioStore.getState().currentTrack?.title).toBe("Bad");
    act(() => vi.advanceTimersByTime(1));
    vi.useRealTimers();
    expect(useAudioStore.getState().currentTrack?.title).toBe("Good");
  });

  test("muting and unmuting gives the volume 0.7", async () => {
    storeMusic("nas-a", [makeTrack("/music/x.mp3")]);
    show();
    await openMusic();
    fireEvent.click(await screen.findByRole("row", { name: /x/ }));
    act(() => useAudioStore.getState().setVolume(0.3));
    fireEvent.click(screen.getByTitle("Mute"));
    expect(useAudioStore.getState().volume).toBe(0);
    fireEvent.click(screen.getByTitle("Unmute"));
    expect(useAudioStore.getState().volume).toBe(0.7);
  });

  test("the music scan fills the library from the picked folder", async () => {
    window.localStorage.setItem(mediaLibraryKeyPrefix + "nas-a", JSON.stringify({ folders: ["/video"], items: [], lastScan: 1 }));
    show({
      file_list_shares: () => ({ success: true, data: { shares: [{ path: "/music", name: "music", isdir: true }] } }),
      audio_scan_folder: () => ({
        failed_folders: [{ code: 408, path: "/music/locked" }],
        files: [{ ext: "flac", folder: "/music/Queen/Greatest Hits", mtime: 1, name: "Queen - Bohemian Rhapsody.flac", path: "/music/Queen/Greatest Hits/Queen - Bohemian Rhapsody.flac", size: 9 }],
        success: true,
        total: 1,
      }),
    });
    await openMusic();
    expect(await screen.findByText("Setup Your Music Library")).toBeInTheDocument();
    fireEvent.click(await screen.findByRole("button", { name: "Select /music" }));
    expect(screen.getByText("Selected (1):")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: /Start Scanning/ }));
    expect(await screen.findByRole("row", { name: "Bohemian Rhapsody by Queen" })).toBeInTheDocument();
    expect(screen.getByText("Greatest Hits")).toBeInTheDocument();
    expect(screen.getByText("FLAC")).toBeInTheDocument();
  });
});
