import { describe, expect, test } from "vitest";
import {
  checkPhotoReply,
  readySize,
  replyList,
  tileSizes,
  toPhotoAlbum,
  toPhotoItem,
  viewerSizes,
} from "./photoRecords";
import type { DsmThumbnail } from "./photoTypes";

describe("toPhotoItem", () => {
  test("an empty entry takes the fallbacks", () => {
    const item = toPhotoItem({});
    expect(item).toEqual({
      id: 0,
      filename: "Untitled",
      filesize: 0,
      time: 0,
      type: "photo",
      rating: 0,
      raw: {},
    });
  });

  test("a full entry keeps the NAS's figures and its thumbnail key with the ready sizes", () => {
    const entry = {
      id: 42,
      filename: "IMG_1.JPG",
      filesize: 2048,
      time: 1_700_000_000,
      type: "video",
      folder_id: 3,
      additional: {
        resolution: { width: 1920, height: 1080 },
        orientation: 6,
        rating: 4,
        thumbnail: { cache_key: "42_1700000000", unit_id: 42, sm: "ready", m: "ready", xl: "broken" },
      },
    };
    expect(toPhotoItem(entry)).toEqual({
      id: 42,
      filename: "IMG_1.JPG",
      filesize: 2048,
      time: 1_700_000_000,
      type: "video",
      folderId: 3,
      width: 1920,
      height: 1080,
      orientation: 6,
      rating: 4,
      thumbnail: { cacheKey: "42_1700000000", ready: ["sm", "m"] },
      raw: entry,
    });
    expect(toPhotoItem({ ...entry, rating: 0 }).rating).toBe(0);
  });
});

describe("which thumbnail size is fetched", () => {
  const source = (thumbnail: DsmThumbnail) =>
    toPhotoItem({ id: 1, additional: { thumbnail } }).thumbnail;
  test.each<[DsmThumbnail, string | undefined, string | undefined]>([
    [{ cache_key: "k", sm: "ready", m: "ready", xl: "ready" }, "m", "xl"],
    [{ cache_key: "k", sm: "ready", m: "broken", xl: "broken" }, "sm", "sm"],
    [{ cache_key: "k", sm: "broken", m: "ready", xl: "broken" }, "m", "m"],
    [{ cache_key: "k", sm: "missing", m: "missing", xl: "missing" }, undefined, undefined],
    // The sizes report readiness; without the cache key there is nothing to ask for.
    [{ sm: "ready", m: "ready", xl: "ready" }, undefined, undefined],
    [{ cache_key: "", m: "ready" }, undefined, undefined],
  ])("%j: tile %s, viewer %s", (thumbnail, tile, viewer) => {
    expect(readySize(source(thumbnail), tileSizes)).toBe(tile);
    expect(readySize(source(thumbnail), viewerSizes)).toBe(viewer);
  });
});

describe("toPhotoAlbum", () => {
  test("an album without additional members has no cover", () => {
    expect(toPhotoAlbum({ id: 27, item_count: 3 })).toEqual({ id: 27, name: "Untitled album", itemCount: 3 });
  });

  test("the cover comes from the cover item, else from the album's own thumbnail", () => {
    const cover = toPhotoAlbum({
      id: 1,
      name: "Trip",
      passphrase: "s3cret",
      additional: {
        cover_item: { id: 9, additional: { thumbnail: { cache_key: "9_1", m: "ready" } } },
        thumbnail: { cache_key: "5_1", unit_id: 5, m: "ready" },
      },
    });
    expect(cover).toMatchObject({ coverItemId: 9, coverThumbnail: { cacheKey: "9_1" }, passphrase: "s3cret" });
    const own = toPhotoAlbum({ id: 1, additional: { thumbnail: { cache_key: "5_1", unit_id: 5, m: "ready" } } });
    expect(own).toMatchObject({ coverItemId: 5, coverThumbnail: { cacheKey: "5_1", ready: ["m"] } });
  });
});

describe("replies", () => {
  test.each([[{ data: { list: [1, 2] } }, [1, 2]], [{ data: { list: "x" } }, []], [{}, []], [null, []]])(
    "the list of %j is %j",
    (reply, list) => {
      expect(replyList(reply as never)).toEqual(list);
    },
  );

  test.each([
    [{ success: true }, null],
    [
      { success: false, error: { code: 105 } },
      "Deleting album failed (Synology error 105). Make sure Synology Photos is installed and this NAS account can access it.",
    ],
    [{ success: false, error: { code: 0 } }, "Deleting album failed. Make sure Synology Photos is installed and running on the NAS."],
    [{ success: false }, "Deleting album failed. Make sure Synology Photos is installed and running on the NAS."],
    [
      { success: false, error: { code: 801 } },
      "Deleting album failed (Synology error 801). This album belongs to another account and opens only with its share passphrase.",
    ],
    [{ data: {} }, "Deleting album failed. Make sure Synology Photos is installed and running on the NAS."],
  ])("%j", (reply, message) => {
    const check = () => checkPhotoReply(reply, "Deleting album");
    if (message === null) expect(check).not.toThrow();
    else expect(check).toThrow(message);
  });
});
