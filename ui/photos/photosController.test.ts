import { describe, expect, test, vi } from "vitest";
import type { PhotoBackend } from "./photoBackend";
import { toPhotoAlbum, type PhotoAlbum } from "./photoRecords";
import type {
  DsmPhotoEntry,
  PhotoAlbumListData,
  PhotoListData,
  PhotoListRequest,
  PhotoReply,
  PhotoShareReply,
} from "./photoTypes";
import { createPhotosController, type PhotosControllerDeps } from "./photosController";
import { initialPhotosState, photosReducer, type PhotosEvent, type PhotosState } from "./photosState";

function unexpected(name: string) {
  return () => Promise.reject(new Error(`unexpected ${name}`));
}

function makeBackend(overrides: Partial<PhotoBackend>): PhotoBackend {
  const names: (keyof PhotoBackend)[] = [
    "list", "count", "search", "listAlbums", "createAlbum", "renameAlbum", "deleteAlbum", "addToAlbum",
    "removeFromAlbum", "deleteItems", "info", "setRating", "shareLink", "thumbnail", "downloadUrl",
    "downloadSave", "downloadStatus", "downloadCancel",
  ];
  return Object.fromEntries(names.map((name) => [name, overrides[name] ?? unexpected(name)])) as unknown as PhotoBackend;
}

function makeScreen(backend: PhotoBackend, extra: Partial<PhotosControllerDeps> = {}) {
  let state: PhotosState = initialPhotosState;
  const events: PhotosEvent[] = [];
  const dispatch = (event: PhotosEvent) => {
    events.push(event);
    state = photosReducer(state, event);
  };
  const copied: string[] = [];
  const controller = createPhotosController({
    getState: () => state,
    dispatch,
    backend,
    confirm: async () => true,
    copyText: async (text) => {
      copied.push(text);
      return true;
    },
    ...extra,
  });
  return { controller, state: () => state, dispatch, events, copied };
}

/** A NAS listing of the given ids, newest first, answering pages as the photo service does. */
function nasListing(ids: number[]) {
  const listing = [...ids];
  const entry = (id: number): DsmPhotoEntry => ({ id, filename: `IMG_${id}.JPG`, time: 1_700_000_000 - id });
  return {
    listing,
    list: async ({ offset, limit }: PhotoListRequest): Promise<PhotoReply<PhotoListData>> => ({
      success: true,
      data: { list: listing.slice(offset ?? 0, (offset ?? 0) + (limit ?? 100)).map(entry) },
    }),
    remove: (gone: readonly number[]) => {
      for (const id of gone) listing.splice(listing.indexOf(id), 1);
    },
  };
}

function gate<T>() {
  let open!: (value: T) => void;
  const promise = new Promise<T>((resolve) => {
    open = resolve;
  });
  return { promise, open };
}

const ids = (state: PhotosState) => state.items.map((item) => item.id);
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe("a reply for an overtaken listing is ignored", () => {
  test("the personal space's late first page does not land in the shared space", async () => {
    const personal = gate<PhotoReply<PhotoListData>>();
    const screen = makeScreen(
      makeBackend({
        list: (request) =>
          request.shared
            ? Promise.resolve({ success: true, data: { list: [{ id: 900 }] } })
            : personal.promise,
        count: async (shared) => ({ success: true, data: { count: shared ? 1 : 2 } }),
      }),
    );
    const first = screen.controller.loadFirstPage({ space: "personal", album: null, term: "" });
    screen.dispatch({ type: "space-changed", space: "shared" });
    await screen.controller.loadFirstPage({ space: "shared", album: null, term: "" });
    personal.open({ success: true, data: { list: [{ id: 1 }, { id: 2 }] } });
    await first;
    expect(ids(screen.state())).toEqual([900]);
    expect(screen.state().total).toBe(1);
    expect(screen.state().loading).toBe(false);
  });

  test("a search typed on replaces the results of the earlier term, whichever answers last", async () => {
    const slow = gate<PhotoReply<PhotoListData>>();
    const screen = makeScreen(
      makeBackend({
        search: ({ keyword }) =>
          keyword === "la" ? slow.promise : Promise.resolve({ success: true, data: { list: [{ id: 2 }] } }),
      }),
    );
    const earlier = screen.controller.loadFirstPage({ space: "personal", album: null, term: "la" });
    await screen.controller.loadFirstPage({ space: "personal", album: null, term: "lake" });
    slow.open({ success: false, error: { code: 500 } });
    await earlier;
    expect(ids(screen.state())).toEqual([2]);
    expect(screen.state().error).toBeNull();
  });

  test("an action's reply after the space changed touches nothing shown", async () => {
    const deleted = gate<PhotoReply>();
    const nas = nasListing([1, 2, 3]);
    const calls: unknown[] = [];
    const screen = makeScreen(
      makeBackend({
        list: nas.list,
        count: async () => ({ success: true, data: { count: 3 } }),
        deleteItems: (request) => {
          calls.push(request);
          return deleted.promise;
        },
      }),
    );
    await screen.controller.loadFirstPage({ space: "personal", album: null, term: "" });
    const deleting = screen.controller.deletePhotos([1]);
    await Promise.resolve();
    screen.dispatch({ type: "space-changed", space: "shared" });
    await screen.controller.loadFirstPage({ space: "shared", album: null, term: "" });
    deleted.open({ success: true });
    await deleting;
    expect(calls).toEqual([{ ids: [1], shared: false }]);
    expect(ids(screen.state())).toEqual([1, 2, 3]); // the shared listing, which the fake lists alike
    expect(screen.state().total).toBe(3);
  });

  test("albums of the space left behind do not replace those of the space shown", async () => {
    const personal = gate<PhotoReply<PhotoAlbumListData>>();
    const screen = makeScreen(
      makeBackend({
        listAlbums: (request) =>
          request.shared ? Promise.resolve({ success: true, data: { list: [{ id: 41, name: "Team" }] } }) : personal.promise,
      }),
    );
    const first = screen.controller.loadAlbums("personal");
    await screen.controller.loadAlbums("shared");
    personal.open({ success: true, data: { list: [{ id: 21, name: "Mine" }] } });
    await first;
    expect(screen.state().albums.map((album) => album.name)).toEqual(["Team"]);
    expect(screen.state().albumsLoading).toBe(false);
  });
});

describe("after deleting or removing items, Load more skips nothing", () => {
  test.each(["delete", "remove from album"])("%s", async (how) => {
    const nas = nasListing(range(1, 200));
    const album: PhotoAlbum = toPhotoAlbum({ id: 27, name: "Trip", item_count: 200 });
    const backend = makeBackend({
      list: nas.list,
      count: async () => ({ success: true, data: { count: nas.listing.length } }),
      deleteItems: async ({ ids: gone }) => {
        nas.remove(gone);
        return { success: true };
      },
      removeFromAlbum: async ({ item_ids }) => {
        nas.remove(item_ids);
        return { success: true };
      },
      listAlbums: async () => ({ success: true, data: { list: [] } }),
    });
    const screen = makeScreen(backend);
    if (how === "delete") {
      await screen.controller.loadFirstPage({ space: "personal", album: null, term: "" });
      await screen.controller.deletePhotos([5, 6, 7]);
    } else {
      screen.dispatch({ type: "album-opened", album });
      await screen.controller.loadFirstPage({ space: "personal", album, term: "" });
      for (const id of [5, 6, 7]) screen.dispatch({ type: "selection-toggled", id });
      await screen.controller.removeFromAlbum();
    }
    expect(screen.state().nextOffset).toBe(69);
    await screen.controller.loadMore();
    expect(ids(screen.state())).toEqual(nas.listing.slice(0, 141));
    expect(screen.state().hasMore).toBe(true);
  });
});

describe("paging through a timeline of 10,000 items", () => {
  // Items leave at a page far down the timeline: some of the last page shown, some earlier.
  test.each<[string, number[]]>([
    ["nothing removed", []],
    ["delete", [4_970, 5_003, 5_040]],
    ["remove from album", [1, 5_003, 5_040]],
  ])("Load more reaches the last item, %s on the way, and skips none", async (how, gone) => {
    const nas = nasListing(range(1, 10_000));
    const album: PhotoAlbum = toPhotoAlbum({ id: 27, name: "Archive", item_count: 10_000 });
    const requests: PhotoListRequest[] = [];
    const backend = makeBackend({
      // An album's listing carries its size; the timeline's comes from the count.
      list: async (request) => {
        requests.push(request);
        const reply = await nas.list(request);
        return request.album_id ? { ...reply, data: { ...reply.data, total: nas.listing.length } } : reply;
      },
      count: async () => ({ success: true, data: { count: nas.listing.length } }),
      deleteItems: async ({ ids: leaving }) => {
        nas.remove(leaving);
        return { success: true };
      },
      removeFromAlbum: async ({ item_ids }) => {
        nas.remove(item_ids);
        return { success: true };
      },
      listAlbums: async () => ({ success: true, data: { list: [] } }),
    });
    const screen = makeScreen(backend);
    const inAlbum = how === "remove from album";
    if (inAlbum) screen.dispatch({ type: "album-opened", album });
    await screen.controller.loadFirstPage({ space: "personal", album: inAlbum ? album : null, term: "" });
    while (screen.state().hasMore) {
      if (gone.length > 0 && screen.state().items.length === 5_040) {
        if (inAlbum) {
          for (const id of gone) screen.dispatch({ type: "selection-toggled", id });
          await screen.controller.removeFromAlbum();
        } else {
          await screen.controller.deletePhotos(gone);
        }
        expect(screen.state().nextOffset).toBe(5_040 - gone.length);
      }
      await screen.controller.loadMore();
    }
    expect(ids(screen.state())).toEqual(range(1, 10_000).filter((id) => !gone.includes(id)));
    expect(screen.state().total).toBe(10_000 - gone.length);
    // 139 pages, the last a short one, and never a request past the end.
    expect(requests).toHaveLength(139);
    expect(requests.at(-1)?.offset).toBe(138 * 72 - gone.length);
  });
});

describe("sharing", () => {
  const address = "https://nas.example:5001/webapi/entry.cgi?api=SYNO.Foto.Download&unit_id=%5B3%5D&_sid=SECRET";

  test.each<[string, PhotoReply<PhotoShareReply>, string]>([
    ["a ready link", { success: true, data: { url: "https://nas.example/s/abc" } }, "https://nas.example/s/abc"],
    ["a link member", { success: true, data: { link: "https://nas.example/s/def" } }, "https://nas.example/s/def"],
    ["a passphrase", { success: true, data: { passphrase: "Xy7_k" } }, "https://nas.example:5001/mo/sharing/Xy7_k"],
  ])("%s is copied and shown", async (_, reply, link) => {
    const screen = makeScreen(
      makeBackend({ shareLink: async () => reply, downloadUrl: async () => address }),
    );
    await screen.controller.sharePhotos([3]);
    expect(screen.copied).toEqual([link]);
    expect(screen.state().shareLink).toEqual({ link, copied: true });
    expect(screen.state().toast?.text).toBe("Share link copied to the clipboard.");
    expect(screen.state().busy).toBe(false);
  });

  test("a link that could not be copied is shown for copying by hand, not reported as copied", async () => {
    const screen = makeScreen(
      makeBackend({ shareLink: async () => ({ success: true, data: { passphrase: "p" } }), downloadUrl: async () => address }),
      { copyText: async () => false },
    );
    await screen.controller.sharePhotos([3]);
    expect(screen.state().shareLink).toEqual({ link: "https://nas.example:5001/mo/sharing/p", copied: false });
    expect(screen.state().toast).toBeNull();
  });

  test.each<[string, PhotoBackend["shareLink"], string]>([
    ["a refusal", async () => ({ success: false, error: { code: 105 } }), "Could not create a share link: the NAS refused (Synology error 105)."],
    ["no link at all", async () => ({ success: true, data: {} }), "Could not create a share link: the NAS returned no link."],
    ["a failed command", () => Promise.reject("Not connected"), "Could not create a share link: Not connected"],
  ])("%s copies nothing and says why", async (_, shareLink, message) => {
    const screen = makeScreen(makeBackend({ shareLink }));
    await screen.controller.sharePhotos([3]);
    expect(screen.copied).toEqual([]);
    expect(screen.state().error).toBe(message);
    expect(screen.state().shareLink).toBeNull();
  });
});

describe("actions on chosen items", () => {
  test("deleting asks first, sends the ids in the space shown, and closes the viewer on its item", async () => {
    const nas = nasListing([1, 2, 3, 4]);
    const sent: unknown[] = [];
    const confirm = vi.fn(async () => true);
    const screen = makeScreen(
      makeBackend({
        list: nas.list,
        count: async () => ({ success: true, data: { count: 4 } }),
        deleteItems: async (request) => {
          sent.push(request);
          return { success: true };
        },
      }),
      { confirm },
    );
    screen.dispatch({ type: "space-changed", space: "shared" });
    await screen.controller.loadFirstPage({ space: "shared", album: null, term: "" });
    screen.dispatch({ type: "viewer-opened", id: 2 });
    await screen.controller.deletePhotos([1, 2, 3]);
    expect(confirm).toHaveBeenCalledWith(expect.objectContaining({ title: "Delete 3 items?", confirmText: "Delete permanently" }));
    expect(sent).toEqual([{ ids: [1, 2, 3], shared: true }]);
    expect(ids(screen.state())).toEqual([4]);
    expect(screen.state()).toMatchObject({ total: 1, viewerId: null, toast: { text: "3 items deleted from the NAS." } });
  });

  test("a cancelled question sends nothing; a refusal keeps the items and says so", async () => {
    const nas = nasListing([1, 2]);
    const deleteItems = vi.fn(async () => ({ success: false, error: { code: 105 } }));
    const answers = [false, true];
    const screen = makeScreen(
      makeBackend({ list: nas.list, count: async () => ({ success: true, data: { count: 2 } }), deleteItems }),
      { confirm: async () => answers.shift() ?? false },
    );
    await screen.controller.loadFirstPage({ space: "personal", album: null, term: "" });
    await screen.controller.deletePhotos([1]);
    expect(deleteItems).not.toHaveBeenCalled();
    await screen.controller.deletePhotos([1]);
    expect(ids(screen.state())).toEqual([1, 2]);
    expect(screen.state().error).toMatch(/^Deleting photos failed \(Synology error 105\)/);
    expect(screen.state().busy).toBe(false);
  });

  test("the favourite mark shows at once and goes back when the NAS refuses", async () => {
    const answers: PhotoReply[] = [{ success: true }, { success: false, error: { code: 120 } }];
    const sent: unknown[] = [];
    const screen = makeScreen(
      makeBackend({
        list: async () => ({ success: true, data: { list: [{ id: 7, rating: 3 }] } }),
        count: async () => ({ success: true, data: { count: 1 } }),
        setRating: async (request) => {
          sent.push(request);
          return answers.shift() ?? {};
        },
      }),
    );
    await screen.controller.loadFirstPage({ space: "personal", album: null, term: "" });
    await screen.controller.toggleFavorite(screen.state().items[0]);
    expect(screen.state().items[0].rating).toBe(0);
    expect(screen.state().toast?.text).toBe("Removed from favorites.");
    await screen.controller.toggleFavorite(screen.state().items[0]);
    expect(sent).toEqual([
      { id: 7, rating: 0, shared: false },
      { id: 7, rating: 1, shared: false },
    ]);
    expect(screen.state().items[0].rating).toBe(0);
    expect(screen.state().error).toMatch(/^Updating favorite failed/);
  });

  test("adding to an album sends the selection and reloads the albums", async () => {
    const added: unknown[] = [];
    const screen = makeScreen(
      makeBackend({
        addToAlbum: async (request) => {
          added.push(request);
          return { success: true };
        },
        listAlbums: async () => ({ success: true, data: { list: [{ id: 27, name: "Trip", item_count: 2 }] } }),
      }),
    );
    screen.dispatch({ type: "selection-toggled", id: 12 });
    screen.dispatch({ type: "selection-toggled", id: 34 });
    screen.dispatch({ type: "add-modal", open: true });
    await screen.controller.addToAlbum(toPhotoAlbum({ id: 27, name: "Trip" }));
    await Promise.resolve();
    expect(added).toEqual([{ album_id: 27, item_ids: [12, 34] }]);
    expect(screen.state()).toMatchObject({ addModalOpen: false, toast: { text: "Added 2 items to “Trip”." } });
    expect(screen.state().selection.size).toBe(0);
    expect(screen.state().albums.map((album) => album.itemCount)).toEqual([2]);
  });

  test("a name of blanks sends nothing; a name is sent trimmed", async () => {
    const created: string[] = [];
    const screen = makeScreen(
      makeBackend({
        createAlbum: async (name) => {
          created.push(name);
          return { success: true };
        },
        listAlbums: async () => ({ success: true, data: { list: [] } }),
      }),
    );
    screen.dispatch({ type: "name-modal", modal: { mode: "create" } });
    screen.dispatch({ type: "name-typed", text: "  \t " });
    await screen.controller.saveAlbumName();
    screen.dispatch({ type: "name-typed", text: "  Summer holiday " });
    await screen.controller.saveAlbumName();
    expect(created).toEqual(["Summer holiday"]);
    expect(screen.state()).toMatchObject({ nameModal: null, toast: { text: "Album created." } });
  });

  test("a first page whose count fails stays shown, with the error and the count unavailable", async () => {
    const screen = makeScreen(
      makeBackend({
        list: async () => ({ success: true, data: { list: [{ id: 1 }] } }),
        count: () => Promise.reject("Network error: connection refused"),
      }),
    );
    await screen.controller.loadFirstPage({ space: "personal", album: null, term: "" });
    expect(ids(screen.state())).toEqual([1]);
    expect(screen.state()).toMatchObject({
      total: null,
      counting: false,
      error: "Network error: connection refused",
      loading: false,
    });
  });

  test("an album of another account is opened with its passphrase", async () => {
    const asked: PhotoListRequest[] = [];
    const screen = makeScreen(
      makeBackend({
        list: async (request) => {
          asked.push(request);
          return { success: true, data: { list: [] } };
        },
      }),
    );
    const album = toPhotoAlbum({ id: 31, name: "Maria's garden", passphrase: "gArDeN" });
    await screen.controller.loadFirstPage({ space: "personal", album, term: "" });
    expect(asked).toEqual([{ offset: 0, limit: 72, shared: false, album_id: 31, passphrase: "gArDeN" }]);
  });
});

describe("saving items to a file", () => {
  test("several items are one archive, an album's passphrase goes along, and one download runs at a time", async () => {
    const saves: unknown[] = [];
    let answer: (status: "done") => void = () => {};
    const screen = makeScreen(
      makeBackend({
        downloadSave: async (request) => {
          saves.push(request);
          return { id: 9, file: "/tmp/photos.zip" };
        },
        downloadStatus: () =>
          new Promise((resolve) => {
            answer = (state) => resolve({ state, received: 10, total: 10, error: null, file: "/tmp/photos.zip" });
          }),
      }),
      { wait: async () => {} },
    );
    screen.dispatch({ type: "album-opened", album: toPhotoAlbum({ id: 31, name: "Garden", passphrase: "gArDeN" }) });
    const first = screen.controller.downloadPhotos([1, 2]);
    await vi.waitFor(() => expect(screen.state().download?.id).toBe(9));
    await screen.controller.downloadPhotos([3]);
    expect(saves).toEqual([{ ids: [1, 2], shared: false, passphrase: "gArDeN", name: "photos.zip" }]);
    answer("done");
    await first;
    expect(screen.state().download).toBeNull();
    expect(screen.state().toast?.text).toBe("Saved photos.zip.");
  });

  test("a status that cannot be asked for ends the download as failed", async () => {
    const screen = makeScreen(
      makeBackend({
        downloadSave: async () => ({ id: 2, file: "/tmp/a.jpg" }),
        downloadStatus: () => Promise.reject(new Error("Not connected")),
      }),
    );
    await screen.controller.downloadPhotos([1]);
    expect(screen.state().download).toBeNull();
    expect(screen.state().error).toBe("Download of a.jpg failed: Not connected");
  });
});
