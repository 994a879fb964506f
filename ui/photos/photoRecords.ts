// The screen's records of items and albums, made from the NAS's entries, and the reading of a
// reply envelope.
import type {
  DsmAlbumEntry,
  DsmPhotoEntry,
  DsmThumbnail,
  PhotoReply,
  ThumbnailSize,
} from "./photoTypes";

/** An item's thumbnails: the key every size is fetched with, and the sizes the NAS has made. */
export interface ThumbnailSource {
  cacheKey: string;
  ready: readonly ThumbnailSize[];
}

export interface PhotoItem {
  id: number;
  filename: string;
  filesize: number;
  time: number;
  type: string;
  folderId?: number;
  width?: number;
  height?: number;
  orientation?: number;
  rating: number;
  thumbnail?: ThumbnailSource;
  raw: DsmPhotoEntry;
}

export interface PhotoAlbum {
  id: number;
  name: string;
  itemCount: number;
  coverItemId?: number;
  coverThumbnail?: ThumbnailSource;
  /** Set when the NAS shares the album: another account's album opens only with it. */
  passphrase?: string;
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "" && value !== 0 && value !== false;
}

function numberOr<T>(value: unknown, fallback: T): number | T {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function textOr(value: unknown, fallback: string): string {
  return present(value) ? String(value) : fallback;
}

const sizes: readonly ThumbnailSize[] = ["sm", "m", "xl"];

/** The NAS names one cache key for all sizes and says of each size whether it is "ready". */
export function thumbnailSource(thumbnail: DsmThumbnail | undefined): ThumbnailSource | undefined {
  if (!thumbnail || typeof thumbnail.cache_key !== "string" || thumbnail.cache_key === "") {
    return undefined;
  }
  return { cacheKey: thumbnail.cache_key, ready: sizes.filter((size) => thumbnail[size] === "ready") };
}

export function toPhotoItem(entry: DsmPhotoEntry): PhotoItem {
  const additional = entry.additional ?? {};
  const item: PhotoItem = {
    id: numberOr(entry.id, 0),
    filename: textOr(entry.filename, "Untitled"),
    filesize: numberOr(entry.filesize, 0),
    time: numberOr(entry.time, 0),
    type: textOr(entry.type, "photo"),
    rating: numberOr(entry.rating, numberOr(additional.rating, 0)),
    raw: entry,
  };
  if (typeof entry.folder_id === "number") item.folderId = entry.folder_id;
  if (typeof additional.resolution?.width === "number") item.width = additional.resolution.width;
  if (typeof additional.resolution?.height === "number") item.height = additional.resolution.height;
  if (typeof additional.orientation === "number") item.orientation = additional.orientation;
  const thumbnail = thumbnailSource(additional.thumbnail);
  if (thumbnail) item.thumbnail = thumbnail;
  return item;
}

export function toPhotoAlbum(entry: DsmAlbumEntry): PhotoAlbum {
  const album: PhotoAlbum = {
    id: numberOr(entry.id, 0),
    name: textOr(entry.name, "Untitled album"),
    itemCount: numberOr(entry.item_count, 0),
  };
  const cover = entry.additional?.cover_item;
  const coverThumbnail =
    thumbnailSource(cover?.additional?.thumbnail) ?? thumbnailSource(entry.additional?.thumbnail);
  const coverItemId = numberOr(cover?.id, numberOr(entry.additional?.thumbnail?.unit_id, undefined));
  if (coverItemId !== undefined && coverThumbnail) {
    album.coverItemId = coverItemId;
    album.coverThumbnail = coverThumbnail;
  }
  if (typeof entry.passphrase === "string" && entry.passphrase !== "") album.passphrase = entry.passphrase;
  return album;
}

/** The first of the sizes that the NAS has made, in the order of preference. */
export function readySize(
  source: ThumbnailSource | undefined,
  preference: readonly ThumbnailSize[],
): ThumbnailSize | undefined {
  return source ? preference.find((size) => source.ready.includes(size)) : undefined;
}

export const tileSizes: readonly ThumbnailSize[] = ["m", "sm"];
export const viewerSizes: readonly ThumbnailSize[] = ["xl", "m", "sm"];

/** `data.list` of a reply when it is a list, else nothing. */
export function replyList<T>(reply: PhotoReply<{ list?: T[] }> | null | undefined): T[] {
  const list = reply?.data?.list;
  return Array.isArray(list) ? list : [];
}

export class PhotoReplyError extends Error {
  readonly code: number | undefined;
  constructor(message: string, code: number | undefined) {
    super(message);
    this.name = "PhotoReplyError";
    this.code = code;
  }
}

/** Error codes of an album that another account shares: no passphrase, a wrong one. */
const passphraseCodes = new Set([801, 804]);

/** Returns when the NAS did what was asked; otherwise throws the action's message. */
export function checkPhotoReply(reply: PhotoReply | null | undefined, action: string): void {
  if (reply?.success === true) return;
  const code = reply?.error?.code;
  if (typeof code === "number" && passphraseCodes.has(code)) {
    throw new PhotoReplyError(
      `${action} failed (Synology error ${code}). This album belongs to another account and opens only with its share passphrase.`,
      code,
    );
  }
  if (typeof code === "number" && code !== 0) {
    throw new PhotoReplyError(
      `${action} failed (Synology error ${code}). Make sure Synology Photos is installed and this NAS account can access it.`,
      code,
    );
  }
  throw new PhotoReplyError(
    `${action} failed. Make sure Synology Photos is installed and running on the NAS.`,
    undefined,
  );
}
