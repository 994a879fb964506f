import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { mockInvoke, type InvokeMock } from "../frame/commands";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { PhotosScreen } from "./PhotosScreen";
import { PhotoThumbnail } from "./PhotoThumbnail";
import type { DsmPhotoEntry, PhotoDownloadStatus, PhotoListRequest, PhotoThumbnailRequest } from "./photoTypes";
import { forgetProxyAccess } from "../media/mediaBackend";
import { currentThumbnailKey, forgetThumbnailRoute, thumbnailCache } from "./thumbnailService";

// jsdom lays nothing out: give the timeline a size so that the virtualiser has rows to show.
const saved = {
  rect: Element.prototype.getBoundingClientRect,
  clientWidth: Object.getOwnPropertyDescriptor(Element.prototype, "clientWidth"),
  clientHeight: Object.getOwnPropertyDescriptor(Element.prototype, "clientHeight"),
  resizeObserver: globalThis.ResizeObserver,
};

beforeAll(() => {
  Element.prototype.getBoundingClientRect = () =>
    ({ width: 1036, height: 700, top: 0, left: 0, right: 1036, bottom: 700, x: 0, y: 0 }) as DOMRect;
  Object.defineProperty(Element.prototype, "clientWidth", { configurable: true, get: () => 1036 });
  Object.defineProperty(Element.prototype, "clientHeight", { configurable: true, get: () => 700 });
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

afterAll(() => {
  Element.prototype.getBoundingClientRect = saved.rect;
  if (saved.clientWidth) Object.defineProperty(Element.prototype, "clientWidth", saved.clientWidth);
  if (saved.clientHeight) Object.defineProperty(Element.prototype, "clientHeight", saved.clientHeight);
  globalThis.ResizeObserver = saved.resizeObserver;
});

let mock: InvokeMock | null = null;
afterEach(() => {
  mock?.restore();
  mock = null;
  thumbnailCache.clear();
  forgetThumbnailRoute();
  forgetProxyAccess();
});

const march = Date.UTC(2024, 2, 15, 12) / 1000;

function entry(id: number, overrides: Partial<DsmPhotoEntry> = {}): DsmPhotoEntry {
  return {
    id,
    filename: `IMG_${id}.JPG`,
    time: march - id * 60,
    type: "photo",
    additional: { thumbnail: { cache_key: `${id}_1`, unit_id: id, sm: "ready", m: "ready", xl: "ready" } },
    ...overrides,
  };
}

interface SaveAnswers {
  /** What the save dialog answers: the download started, or null for a cancelled dialog. */
  started: { id: number; file: string } | null;
  /** The download's status each time it is asked for. */
  status: () => PhotoDownloadStatus;
}

function showPhotos(
  options: {
    list?: (request: PhotoListRequest) => DsmPhotoEntry[];
    thumbnails?: PhotoThumbnailRequest[];
    save?: SaveAnswers;
    /** The media proxy listens on this port, and the login is the third of the run. */
    proxyPort?: number;
  } = {},
) {
  const thumbnails = options.thumbnails ?? [];
  const proxyPort = options.proxyPort;
  let running = 0;
  let mostAtOnce = 0;
  mock = mockInvoke({
    photo_list: ({ request }) => ({ success: true, data: { list: (options.list ?? (() => [entry(1)]))(request) } }),
    photo_count: ({ shared }) => ({ success: true, data: { count: shared ? 64 : 12_345 } }),
    photo_search: ({ request }) => ({
      success: true,
      data: { list: [entry(500, { filename: `match ${String(request.keyword)}.JPG` })] },
    }),
    photo_list_albums: () => ({ success: true, data: { list: [{ id: 21, name: "Summer", item_count: 3 }] } }),
    photo_get_thumbnail: async ({ request }) => {
      thumbnails.push(request);
      running += 1;
      mostAtOnce = Math.max(mostAtOnce, running);
      await new Promise((resolve) => setTimeout(resolve, 5));
      running -= 1;
      return "data:image/jpeg;base64,/9j/";
    },
    photo_get_info: () => ({
      success: true,
      data: { list: [{ id: 1, additional: { exif: { camera_make: "Sony", camera_model: "ILCE-7M3", iso: 200 } } }] },
    }),
    photo_set_rating: () => ({ success: true }),
    photo_download_save: () => options.save?.started ?? null,
    photo_download_status: () => options.save!.status(),
    photo_download_cancel: () => null,
    ...(proxyPort
      ? { get_proxy_port: () => proxyPort, media_proxy_token: () => "t0k3n", photo_thumbnail_login: () => 3 }
      : {}),
  });
  const services = { copyText: async () => false, wait: () => new Promise<void>((resolve) => setTimeout(resolve, 5)) };
  renderFrame(<PhotosScreen services={services} />, { connection: { activeNas: makeNas() } });
  return { thumbnails, mostAtOnce: () => mostAtOnce };
}

function calls(name: string) {
  return mock!.calls.filter((call) => call.name === name).map((call) => call.args);
}

describe("the Photos screen", () => {
  test("shows the first page by month, the NAS's count, and fetches the thumbnails in view eight at a time", async () => {
    const fetched = showPhotos({
      list: () => [
        ...Array.from({ length: 70 }, (_, i) => entry(i + 1)),
        entry(71, { time: Date.UTC(2023, 11, 10) / 1000 }),
        entry(72, { additional: { thumbnail: { cache_key: "72_1", sm: "missing", m: "missing", xl: "missing" } } }),
      ],
    });
    expect(await screen.findByText("12,345 items on your NAS")).toBeInTheDocument();
    expect(calls("photo_list")[0]).toEqual({
      request: { offset: 0, limit: 72, shared: false, album_id: null },
    });
    expect(calls("photo_count")).toEqual([{ shared: false }]);
    expect(calls("photo_list_albums")).toEqual([{ request: { offset: 0, limit: 500, shared: false } }]);
    expect(screen.getByText("March 2024")).toBeInTheDocument();
    await waitFor(() => expect(fetched.thumbnails.length).toBeGreaterThanOrEqual(16));
    expect(fetched.thumbnails[0]).toEqual({ id: 1, cache_key: "1_1", size: "m", shared: false });
    expect(fetched.mostAtOnce()).toBeLessThanOrEqual(8);
    // Only the rows in view are on the page, and only their thumbnails are asked for.
    const tiles = screen.getAllByRole("button", { pressed: false }).filter((el) => el.dataset.photoId);
    expect(tiles.length).toBeLessThan(72);
    await waitFor(() => expect(fetched.thumbnails.length).toBe(tiles.length));
  });

  test("through the media proxy every tile in view loads its own address at once; a failure shows the placeholder", async () => {
    const fetched = showPhotos({ list: () => Array.from({ length: 40 }, (_, i) => entry(i + 1)), proxyPort: 4242 });
    const loading = () => [...document.querySelectorAll<HTMLImageElement>('img[src^="http://127.0.0.1:4242/photo-thumb?"]')];
    await screen.findByRole("button", { name: "IMG_1.JPG" });
    const tiles = () => document.querySelectorAll("[data-photo-id]").length;
    // The proxy, not the page, bounds the fetches from the NAS (at most eight at once).
    await waitFor(() => expect(loading().length).toBe(tiles()));
    const first = new URL(loading()[0].src);
    expect(Object.fromEntries(first.searchParams)).toEqual({
      token: "t0k3n",
      gen: "3",
      space: "personal",
      id: "1",
      cache_key: "1_1",
      size: "m",
    });
    loading().slice(0, 7).forEach((picture) => fireEvent.load(picture));
    fireEvent.error(loading()[7]);
    // Asked again with the current login's route, which is the same: the placeholder.
    await waitFor(() => expect(document.querySelector('[data-photo-id="8"] .photos__thumb-fallback')).not.toBeNull());
    expect(loading().length).toBe(tiles() - 1);
    expect(fetched.thumbnails).toEqual([]); // nothing came through the command
    expect(calls("photo_thumbnail_login").length).toBe(2); // asked again after the failure
  });

  test("the library's count reads as being counted until it comes, and as unavailable when the NAS gives none", async () => {
    let answer: (reply: { success: boolean; data?: { count: number } }) => void = () => {};
    mock = mockInvoke({
      photo_list: () => ({ success: true, data: { list: [entry(1)] } }),
      photo_count: () => new Promise((resolve) => (answer = resolve)),
      photo_list_albums: () => ({ success: true, data: { list: [] } }),
      photo_get_thumbnail: async () => "data:image/jpeg;base64,/9j/",
    });
    const { container } = renderFrame(<PhotosScreen />, { connection: { activeNas: makeNas() } });
    expect(await screen.findByText("Counting items…")).toBeInTheDocument();
    expect(screen.queryByText(/0 items on your NAS/)).not.toBeInTheDocument();
    // The page does not wait for the count.
    await waitFor(() => expect(container.querySelector('[data-photo-id="1"]')).not.toBeNull());
    answer({ success: false });
    expect(await screen.findByText("Item count unavailable")).toBeInTheDocument();
    // Not the page's length in its place.
    expect(screen.queryByText(/1 items on your NAS/)).not.toBeInTheDocument();
  });

  test("a thumbnail that leaves the page lets go of its picture at once", async () => {
    mock = mockInvoke({ photo_get_thumbnail: async () => "data:image/jpeg;base64,/9j/" });
    const { unmount } = renderFrame(<PhotoThumbnail id={7} cacheKey="7_1" space="personal" alt="IMG_7.JPG" />, {
      connection: { activeNas: makeNas() },
    });
    const picture = await screen.findByRole("img", { name: "IMG_7.JPG" });
    expect(picture).toHaveAttribute("src", "data:image/jpeg;base64,/9j/");
    unmount();
    // Not left for the script engine's collector, which a long scroll outruns.
    expect(picture).not.toHaveAttribute("src");
  });

  test("a kept proxy address of an earlier login of the same account is asked for afresh, once", async () => {
    mock = mockInvoke({ get_proxy_port: () => 4242, media_proxy_token: () => "t0k3n", photo_thumbnail_login: () => 3 });
    const { rerender } = renderFrame(<></>, { connection: { activeNas: makeNas() } });
    const key = currentThumbnailKey({ space: "personal", id: 7, size: "m", cacheKey: "7_1" })!;
    thumbnailCache.store(key, "http://127.0.0.1:4242/photo-thumb?token=t0k3n&gen=2&space=personal&id=7&cache_key=7_1&size=m");
    rerender(<PhotoThumbnail id={7} cacheKey="7_1" space="personal" alt="IMG_7.JPG" />);
    const kept = await screen.findByRole("img", { name: "IMG_7.JPG" });
    expect(kept.getAttribute("src")).toContain("gen=2");
    fireEvent.error(kept);
    await waitFor(() => expect(screen.getByRole("img", { name: "IMG_7.JPG" }).getAttribute("src")).toContain("gen=3"));
    fireEvent.error(screen.getByRole("img", { name: "IMG_7.JPG" }));
    await waitFor(() => expect(document.querySelector(".photos__thumb-fallback")).not.toBeNull());
    expect(thumbnailCache.get(key)).toBeUndefined();
  });

  test("switching to the shared space lists it and clears the selection", async () => {
    showPhotos();
    const tile = await screen.findByRole("button", { name: "IMG_1.JPG" });
    fireEvent.contextMenu(tile);
    expect(await screen.findByText("1 selected")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Shared" }));
    expect(await screen.findByText("64 items on your NAS")).toBeInTheDocument();
    expect(calls("photo_list").at(-1)).toEqual({ request: { offset: 0, limit: 72, shared: true, album_id: null } });
    expect(calls("photo_list_albums").at(-1)).toEqual({ request: { offset: 0, limit: 500, shared: true } });
    expect(screen.queryByText("1 selected")).not.toBeInTheDocument();
    // The shared space offers no album changes.
    fireEvent.contextMenu(await screen.findByRole("button", { name: "IMG_1.JPG" }));
    const bar = await screen.findByRole("toolbar", { name: "Selection" });
    expect(within(bar).queryByText(/Add to album/)).not.toBeInTheDocument();
    expect(within(bar).getByText(/Share/)).toBeInTheDocument();
  });

  test("a search is sent once typing pauses", async () => {
    showPhotos();
    await screen.findByRole("button", { name: "IMG_1.JPG" });
    fireEvent.change(screen.getByRole("textbox", { name: "Search photos" }), { target: { value: " lake " } });
    expect(await screen.findByRole("button", { name: "match lake.JPG" }, { timeout: 5000 })).toBeInTheDocument();
    expect(calls("photo_search")).toEqual([{ request: { keyword: "lake", offset: 0, limit: 72, shared: false } }]);
  });

  test("the viewer shows the item's details and sets the favourite mark", async () => {
    showPhotos();
    fireEvent.click(await screen.findByRole("button", { name: "IMG_1.JPG" }));
    const viewer = await screen.findByRole("dialog", { name: "IMG_1.JPG" });
    expect(calls("photo_get_info")).toEqual([{ request: { ids: [1], shared: false } }]);
    fireEvent.click(within(viewer).getByRole("button", { name: "Information" }));
    expect(await within(viewer).findByText("Sony ILCE-7M3")).toBeInTheDocument();
    fireEvent.click(within(viewer).getByRole("button", { name: "Favorite" }));
    expect(await screen.findByText("Added to favorites.")).toBeInTheDocument();
    expect(calls("photo_set_rating")).toEqual([{ request: { id: 1, rating: 1, shared: false } }]);
    await waitFor(() => expect(within(viewer).getByRole("button", { name: "Favorite" })).toHaveAttribute("aria-pressed", "true"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "IMG_1.JPG" })).not.toBeInTheDocument();
  });

  describe("saving a photo to a file", () => {
    const file = "/home/me/Pictures/IMG_1.JPG";
    const status = (state: PhotoDownloadStatus["state"], received: number, error: string | null = null) => ({
      state,
      received,
      total: 2048,
      error,
      file,
    });

    async function downloadFromViewer() {
      fireEvent.click(await screen.findByRole("button", { name: "IMG_1.JPG" }));
      const viewer = await screen.findByRole("dialog", { name: "IMG_1.JPG" });
      fireEvent.click(within(viewer).getByRole("button", { name: "Download" }));
    }

    test("shows the progress while it runs, then names the saved file and asks no more", async () => {
      let finished = false;
      showPhotos({ save: { started: { id: 7, file }, status: () => (finished ? status("done", 2048) : status("running", 512)) } });
      await downloadFromViewer();
      const progress = await screen.findByRole("region", { name: "Download" });
      expect(await within(progress).findByText("25% · 512 B of 2.0 KB")).toBeInTheDocument();
      expect(within(progress).getByText("Saving IMG_1.JPG")).toBeInTheDocument();
      expect(calls("photo_download_save")).toEqual([{ request: { ids: [1], shared: false, name: "IMG_1.JPG" } }]);
      finished = true;
      expect(await screen.findByText("Saved IMG_1.JPG.")).toBeInTheDocument();
      expect(screen.queryByRole("region", { name: "Download" })).not.toBeInTheDocument();
      const asked = calls("photo_download_status").length;
      expect(calls("photo_download_status").every((args) => args.id === 7)).toBe(true);
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(calls("photo_download_status").length).toBe(asked);
    });

    test("cancel asks the download to stop, and its end is reported", async () => {
      let cancelled = false;
      showPhotos({
        save: { started: { id: 3, file }, status: () => (cancelled ? status("cancelled", 512) : status("running", 512)) },
      });
      await downloadFromViewer();
      const progress = await screen.findByRole("region", { name: "Download" });
      fireEvent.click(within(progress).getByRole("button", { name: "Cancel download" }));
      await waitFor(() => expect(calls("photo_download_cancel")).toEqual([{ id: 3 }]));
      cancelled = true;
      expect(await screen.findByText("Download cancelled.")).toBeInTheDocument();
      expect(screen.queryByRole("region", { name: "Download" })).not.toBeInTheDocument();
    });

    test("a failed download is reported with the reason", async () => {
      showPhotos({
        save: { started: { id: 4, file }, status: () => status("failed", 0, "The NAS refused the download (error 408)") },
      });
      await downloadFromViewer();
      expect(await screen.findByRole("alert")).toHaveTextContent(
        "Download of IMG_1.JPG failed: The NAS refused the download (error 408)",
      );
      expect(screen.queryByRole("region", { name: "Download" })).not.toBeInTheDocument();
    });

    test("a cancelled save dialog starts nothing", async () => {
      showPhotos({ save: { started: null, status: () => status("running", 0) } });
      await downloadFromViewer();
      await waitFor(() => expect(calls("photo_download_save")).toHaveLength(1));
      await new Promise((resolve) => setTimeout(resolve, 30));
      expect(calls("photo_download_status")).toEqual([]);
      expect(screen.queryByRole("region", { name: "Download" })).not.toBeInTheDocument();
      expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    });
  });
});
