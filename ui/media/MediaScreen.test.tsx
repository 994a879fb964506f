import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { useNoticeStore } from "../frame/notices/noticeStore";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { useConnectionStore } from "../servers/connectionStore";
import { forgetProxyAccess } from "./mediaBackend";
import { giveElementsASize } from "../frame/testing/elementSize";
import { MediaScreen } from "./MediaScreen";
import { mediaLibraryKeyPrefix, readMediaLibrary, type VideoItem } from "./videoLibrary";

let mock: InvokeMock | null = null;
// The proxy's token command, which this version's command table may not hold yet.
const tokenHandler = { media_proxy_token: () => "run+token" } as unknown as CommandHandlers;
let restoreSize = () => {};

beforeEach(() => {
  forgetProxyAccess();
  restoreSize = giveElementsASize();
});

afterEach(() => {
  mock?.restore();
  mock = null;
  restoreSize();
});

function item(path: string, extra: Partial<VideoItem> = {}): VideoItem {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return { id: path, path, name, cleanName: name, size: 0, mtime: 0, folder: "/video", category: "Movies", ...extra };
}

function storeLibrary(nasId: string, items: VideoItem[], folders = ["/video"]) {
  window.localStorage.setItem(mediaLibraryKeyPrefix + nasId, JSON.stringify({ folders, items, lastScan: 1 }));
}

function show(handlers: CommandHandlers, nas = makeNas({ id: "nas-a" })) {
  mock = mockInvoke({ get_proxy_port: () => 41000, ...tokenHandler, ...handlers });
  return renderFrame(<MediaScreen />, { route: "/app/media", connection: { activeNas: nas } });
}

describe("video library", () => {
  test("set-up: shares listed, a folder chosen and scanned, the cards shown", async () => {
    show({
      file_list_shares: () => ({ success: true, data: { shares: [{ path: "/video", name: "video", isdir: true }] } }),
      file_list: () => ({ success: true, data: { files: [] } }),
      media_scan_folder: () => ({
        failed_folders: [],
        success: true,
        total: 2,
        videos: [
          { folder: "/video/Movies", mtime: 10, name: "The.Matrix.1999.1080p.mkv", path: "/video/Movies/The.Matrix.1999.1080p.mkv", size: 5 },
          { folder: "/video/Movies", mtime: 20, name: "Clip.ts", path: "/video/Movies/Clip.ts", size: null },
        ],
      }),
      tmdb_search: ({ query }) =>
        query === "The Matrix"
          ? { results: [{ title: "The Matrix", release_date: "1999-03-30", poster_path: "/m.jpg", vote_average: 8.2 }] }
          : { results: [] },
      media_get_thumbnail_url: () => "data:image/jpeg;base64,AA==",
    });
    expect(await screen.findByText("Setup Your Media Library")).toBeInTheDocument();
    const start = screen.getByRole("button", { name: /Start Scanning/ });
    expect(start).toBeDisabled();
    fireEvent.click(await screen.findByRole("button", { name: "Select /video" }));
    expect(screen.getByText("1 folder(s) selected:")).toBeInTheDocument();
    fireEvent.click(start);
    const recent = await screen.findByRole("region", { name: "Recently Added" });
    expect(within(recent).getAllByRole("button").map((b) => b.getAttribute("title"))).toEqual([
      "Clip.ts",
      "The.Matrix.1999.1080p.mkv",
    ]);
    expect(screen.getByRole("region", { name: "Movies" })).toBeInTheDocument();
    expect(mock!.calls.filter((c) => c.name === "media_get_thumbnail_url").map((c) => c.args)).toEqual([
      { path: "/video/Movies/Clip.ts" },
    ]);
    expect(readMediaLibrary("nas-a").folders).toEqual(["/video"]);
  });

  test("a card opens the player on the proxy address; TS plays in-page, others natively", async () => {
    storeLibrary("nas-a", [item("/video/Movies/movie one.mkv", { year: "2001", size: 734_003_200 }), item("/video/Movies/Clip.TS")]);
    show({});
    const movies = await screen.findByRole("region", { name: "Movies" });
    await act(async () => {});
    fireEvent.click(within(movies).getByTitle("movie one.mkv"));
    const player = screen.getByRole("dialog", { name: "Playing movie one.mkv" });
    expect(within(player).getByText("MKV")).toBeInTheDocument();
    expect(within(player).getByText("700 MB")).toBeInTheDocument();
    expect(player.querySelector("video")!.getAttribute("src")).toBe(
      "http://localhost:41000/stream?path=%2Fvideo%2FMovies%2Fmovie%20one.mkv&token=run%2Btoken",
    );
    fireEvent.click(within(player).getByRole("button", { name: "Close player" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    fireEvent.click(within(movies).getByTitle("Clip.TS"));
    const tsPlayer = screen.getByRole("dialog", { name: "Playing Clip.TS" });
    expect(within(tsPlayer).getByText("MPEGTS")).toBeInTheDocument();
    expect(tsPlayer.querySelector("video")!.getAttribute("src")).toBeNull();
    // jsdom has no Media Source Extensions: the element plays the address itself.
    expect(await within(tsPlayer).findByText("TS")).toBeInTheDocument();
    expect(tsPlayer.querySelector("video")!.getAttribute("src")).toMatch(/^http:\/\/localhost:41000\/stream\?path=/);
  });

  test("without the proxy a video opens in the system's browser at the NAS's address", async () => {
    storeLibrary("nas-a", [item("/video/Movies/a.mp4")]);
    show({
      get_proxy_port: () => 0,
      media_get_stream_url: () => "https://nas:5001/webapi/entry.cgi?api=SYNO.FileStation.Download&_sid=x",
      "opener:open_url": () => null,
    });
    fireEvent.click(within(await screen.findByRole("region", { name: "Movies" })).getByTitle("a.mp4"));
    await waitFor(() => expect(mock!.calls.map((c) => c.name)).toContain("opener:open_url"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a category of thousands renders only the cards in view", async () => {
    storeLibrary(
      "nas-a",
      Array.from({ length: 5000 }, (_, i) => item(`/video/Movies/film${i}.mkv`, { mtime: i })),
    );
    show({});
    const movies = await screen.findByRole("region", { name: "Movies" });
    expect(within(movies).getByText("5000")).toBeInTheDocument();
    expect(within(movies).getAllByRole("button").length).toBeLessThan(40);
  });

  test("search filters by title; switching NAS loads that NAS's library and clears the search", async () => {
    storeLibrary("nas-a", [item("/video/Movies/alpha.mkv"), item("/video/Movies/beta.mkv")]);
    storeLibrary("nas-b", [item("/video/Films/gamma.mkv", { category: "Films" })]);
    show({});
    const search = await screen.findByPlaceholderText("Search movies...");
    fireEvent.change(search, { target: { value: "ALP" } });
    expect(screen.queryByRole("region", { name: "Recently Added" })).toBeNull();
    expect(within(screen.getByRole("region", { name: "Movies" })).getAllByRole("button")).toHaveLength(1);
    act(() => useConnectionStore.getState().setActiveNas(makeNas({ id: "nas-b" })));
    expect(await screen.findByRole("region", { name: "Films" })).toBeInTheDocument();
    expect(screen.getByPlaceholderText("Search movies...")).toHaveValue("");
  });

  test("a scan whose library does not fit closes the scanning view and says so", async () => {
    storeLibrary("nas-a", [item("/video/Movies/old.mkv")]);
    show({
      media_scan_folder: () => ({ failed_folders: [], success: true, total: 1, videos: [{ folder: "/video", mtime: 1, name: "new.mkv", path: "/video/Movies/new.mkv", size: 1 }] }),
      tmdb_search: () => ({ results: [] }),
      media_get_thumbnail_url: () => "data:image/jpeg;base64,AA==",
    });
    fireEvent.click(await screen.findByTitle("Rescan"));
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(within(await screen.findByRole("region", { name: "Movies" })).getByTitle("new.mkv")).toBeInTheDocument();
    setItem.mockRestore();
    expect(screen.queryByText("Scanning Media Library")).toBeNull();
    expect(useNoticeStore.getState().notices.map((n) => n.text)).toEqual([
      "The video library could not be saved (the local storage is full): it is kept until the program closes",
    ]);
  });
});
