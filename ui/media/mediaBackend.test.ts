import { afterEach, describe, expect, test } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { forgetProxyAccess, mediaBackend, readFolderScan, readPosterMatch } from "./mediaBackend";

let mock: InvokeMock | null = null;

afterEach(() => {
  mock?.restore();
  mock = null;
  forgetProxyAccess();
});

describe("the media backend's answers", () => {
  test("the proxy's access: port and token once known, asked again while the port is 0", async () => {
    let port = 0;
    mock = mockInvoke({ get_proxy_port: () => port, media_proxy_token: () => "abc" } as unknown as CommandHandlers);
    expect(await mediaBackend.proxyAccess()).toEqual({ port: 0, token: "" });
    port = 4100;
    expect(await mediaBackend.proxyAccess()).toEqual({ port: 4100, token: "abc" });
    await mediaBackend.proxyAccess();
    expect(mock.calls.map((c) => c.name)).toEqual(["get_proxy_port", "get_proxy_port", "media_proxy_token"]);
  });

  test("a backend without the token command gives addresses without a token", async () => {
    mock = mockInvoke({ get_proxy_port: () => 4100 });
    expect(await mediaBackend.proxyAccess()).toEqual({ port: 4100, token: "" });
  });

  test("scan entries: the NAS's nulls become empty values, folders it would not list are named", () => {
    const scan = readFolderScan(
      {
        success: true,
        total: 2,
        failed_folders: [{ code: 407, path: "/video/locked" }],
        videos: [
          { folder: "/video", mtime: null, name: null, path: "/video/A.MKV", size: null },
          { folder: "/video", mtime: 5, name: "b.mp4", path: null, size: 9 },
        ],
      },
      "videos",
      "/video",
    );
    expect(scan).toEqual({
      files: [{ path: "/video/A.MKV", name: "A.MKV", folder: "/video", size: 0, mtime: 0, ext: "mkv" }],
      unreadFolders: ["/video/locked"],
    });
    expect(() => readFolderScan({ success: true }, "files", "/music")).toThrow();
  });

  test("a poster match is the first result; an empty or error reply is no match", () => {
    expect(readPosterMatch({ results: [{ title: "T", poster_path: "/p.jpg", vote_average: 7, overview: null }] })).toEqual({
      title: "T",
      releaseDate: undefined,
      posterPath: "/p.jpg",
      backdropPath: undefined,
      overview: undefined,
      rating: 7,
    });
    expect(readPosterMatch({ results: [] })).toBeNull();
    expect(readPosterMatch({ status_code: 7, status_message: "Invalid API key" })).toBeNull();
  });
});
