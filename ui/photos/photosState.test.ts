import { describe, expect, test } from "vitest";
import { selectionActions } from "./photoActions";
import { toPhotoAlbum, toPhotoItem } from "./photoRecords";
import { initialPhotosState, pageSize, photosReducer, viewerItem, type PhotosEvent, type PhotosState } from "./photosState";

const album = toPhotoAlbum({ id: 27, name: "Trip" });
const page = (count: number, first = 1) => Array.from({ length: count }, (_, i) => toPhotoItem({ id: first + i }));

function run(events: PhotosEvent[], from: PhotosState = initialPhotosState): PhotosState {
  return events.reduce(photosReducer, from);
}

const loaded = run([
  { type: "page-started", listing: 1, reset: true },
  { type: "page-loaded", listing: 1, reset: true, offset: 0, page: page(pageSize), total: 100 },
]);

describe("the screen's transitions", () => {
  test("a full page says more may follow; a short one does not", () => {
    expect(loaded).toMatchObject({ hasMore: true, nextOffset: 72, total: 100, loading: false });
    const short = run([{ type: "page-loaded", listing: 1, reset: false, offset: 72, page: page(28, 73) }], loaded);
    expect(short).toMatchObject({ hasMore: false, nextOffset: 100 });
    expect(short.items).toHaveLength(100);
  });

  test.each<[string, PhotosEvent]>([
    ["page-loaded", { type: "page-loaded", listing: 0, reset: false, offset: 72, page: page(3, 500) }],
    ["page-failed", { type: "page-failed", listing: 0, reset: true, message: "late" }],
    ["page-started", { type: "page-started", listing: 0, reset: false }],
    ["items-removed", { type: "items-removed", listing: 0, ids: [1] }],
    ["rating-set", { type: "rating-set", listing: 0, id: 1, rating: 1 }],
  ])("%s of an earlier listing changes nothing", (_, event) => {
    expect(photosReducer(loaded, event)).toBe(loaded);
  });

  test("changing the space clears the album, the selection, the search and the viewer", () => {
    const busy = run(
      [
        { type: "album-opened", album },
        { type: "selection-toggled", id: 3 },
        { type: "viewer-opened", id: 3 },
        { type: "info-toggled" },
        { type: "search-typed", text: "lake" },
        { type: "search-settled", term: "lake" },
      ],
      loaded,
    );
    expect(busy).toMatchObject({ openAlbum: null, searchTerm: "lake", viewerId: 3, infoOpen: true });
    const switched = photosReducer(busy, { type: "space-changed", space: "shared" });
    expect(switched).toMatchObject({
      space: "shared",
      openAlbum: null,
      searchText: "",
      searchTerm: "",
      viewerId: null,
      infoOpen: false,
    });
    expect(switched.selection.size).toBe(0);
  });

  test.each<[PhotosEvent, Partial<PhotosState>]>([
    [{ type: "tab-changed", tab: "albums" }, { tab: "albums", openAlbum: null }],
    [{ type: "search-typed", text: "x" }, { openAlbum: null, searchText: "x" }],
    [{ type: "album-closed" }, { openAlbum: null }],
    [{ type: "page-started", listing: 2, reset: true }, { openAlbum: album, loading: true, error: null, nextOffset: 0 }],
  ])("with an album open, %j", (event, expected) => {
    const open = run([{ type: "error", message: "old" }, { type: "album-opened", album }, { type: "selection-toggled", id: 1 }], loaded);
    const next = photosReducer(open, event);
    expect(next).toMatchObject(expected);
    if (event.type === "page-started") expect(next.selection.size).toBe(0);
  });

  test("details of an item the viewer has left are dropped; moving on closes the panel", () => {
    const viewing = run([{ type: "viewer-opened", id: 1 }, { type: "info-toggled" }, { type: "viewer-opened", id: 2 }], loaded);
    expect(viewing).toMatchObject({ viewerId: 2, infoOpen: false });
    expect(photosReducer(viewing, { type: "viewer-info", id: 1, info: { id: 1 } }).viewerInfo).toBeNull();
    expect(photosReducer(viewing, { type: "viewer-info", id: 2, info: { id: 2 } }).viewerInfo).toEqual({ id: 2 });
    expect(viewerItem(viewing)?.id).toBe(2);
  });

  test("removing items lowers the total and the next offset by what left, not below 0", () => {
    const removed = photosReducer(loaded, { type: "items-removed", listing: 1, ids: [1, 2, 999] });
    expect(removed).toMatchObject({ nextOffset: 70, total: 98 });
    expect(removed.items).toHaveLength(70);
    const few = run([{ type: "page-loaded", listing: 1, reset: true, offset: 0, page: page(2), total: 1 }], loaded);
    expect(photosReducer(few, { type: "items-removed", listing: 1, ids: [1, 2] })).toMatchObject({ total: 0, nextOffset: 0 });
  });

  test("a later page never repeats an item already shown", () => {
    const again = photosReducer(loaded, { type: "page-loaded", listing: 1, reset: false, offset: 72, page: page(3, 71) });
    expect(again.items.map((item) => item.id).slice(-3)).toEqual([71, 72, 73]);
    expect(again.items).toHaveLength(73);
  });

  test("a toast's timer ends only its own toast", () => {
    const first = photosReducer(loaded, { type: "toast", text: "one" });
    const second = photosReducer(first, { type: "toast", text: "two" });
    expect(photosReducer(second, { type: "toast-expired", serial: first.toast!.serial }).toast?.text).toBe("two");
    expect(photosReducer(second, { type: "toast-expired", serial: second.toast!.serial }).toast).toBeNull();
  });

  test("the rename modal starts with the album's name; opening a name modal closes the picker", () => {
    const picking = photosReducer(loaded, { type: "add-modal", open: true });
    const naming = photosReducer(picking, { type: "name-modal", modal: { mode: "rename", album } });
    expect(naming).toMatchObject({ nameText: "Trip", addModalOpen: false });
  });
});

describe("the selection bar", () => {
  test.each([
    ["personal", false, ["add-to-album", "share", "download", "delete"]],
    ["personal", true, ["add-to-album", "remove-from-album", "share", "download", "delete"]],
    ["shared", false, ["share", "download", "delete"]],
    ["shared", true, ["share", "download", "delete"]],
  ] as const)("in the %s space, album open %s: %j", (space, albumOpen, actions) => {
    expect(selectionActions(space, albumOpen)).toEqual(actions);
  });
});
