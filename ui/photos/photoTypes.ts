// The photo commands' arguments and the NAS replies the Photos screen reads. Field names are the
// NAS's own; every member of a reply may be missing.

export type PhotoSpace = "personal" | "shared";
export type ThumbnailSize = "sm" | "m" | "xl";

export interface PhotoListRequest {
  offset?: number | null;
  limit?: number | null;
  shared?: boolean | null;
  album_id?: number | null;
  /** The share passphrase of an album that another account shares with this one. */
  passphrase?: string | null;
}

export interface PhotoSearchRequest {
  keyword: string;
  offset?: number | null;
  limit?: number | null;
  shared?: boolean | null;
}

export interface PhotoAlbumsRequest {
  offset?: number | null;
  limit?: number | null;
  shared?: boolean | null;
}

export interface PhotoAlbumNameRequest {
  id: number;
  name: string;
}

export interface PhotoAlbumItemsRequest {
  album_id: number;
  item_ids: number[];
}

export interface PhotoItemsRequest {
  ids: number[];
  shared?: boolean | null;
  /** As for PhotoListRequest: details and downloads of another account's shared album. */
  passphrase?: string | null;
}

/** What photo_download_save takes: the items, and the name the save dialog suggests. */
export interface PhotoDownloadRequest extends PhotoItemsRequest {
  name: string;
}

/** A download this program saves itself, once the user chose its file. */
export interface PhotoDownloadStarted {
  id: number;
  file: string;
}

export interface PhotoDownloadStatus {
  state: "running" | "done" | "failed" | "cancelled";
  received: number;
  /** Null when the NAS did not say how long the file is. */
  total: number | null;
  error: string | null;
  file: string;
}

export interface PhotoRatingRequest {
  id: number;
  rating: number;
  shared?: boolean | null;
}

export interface PhotoThumbnailRequest {
  id: number;
  cache_key: string;
  size?: ThumbnailSize | null;
  shared?: boolean | null;
  passphrase?: string | null;
}

/** A NAS reply envelope as the photo commands pass it through. */
export interface PhotoReply<T = unknown> {
  success?: boolean;
  data?: T;
  error?: { code?: number; errors?: unknown };
}

/** What the NAS reports of an item's thumbnails: one key for all sizes, and each size's state. */
export interface DsmThumbnail {
  cache_key?: string;
  unit_id?: number;
  sm?: string;
  m?: string;
  xl?: string;
  preview?: string;
}

export interface DsmExif {
  camera_make?: string;
  camera_model?: string;
  /** Some firmware writes make and model as one text. */
  camera?: string;
  focal_length?: string | number;
  iso?: string | number;
  aperture?: string;
  exposure_time?: string;
}

export interface DsmPhotoAdditional {
  thumbnail?: DsmThumbnail;
  resolution?: { width?: number; height?: number };
  orientation?: number;
  rating?: number;
  exif?: DsmExif;
  description?: string;
  tag?: { id?: number; name?: string }[];
  video_meta?: { duration?: number };
}

export interface DsmPhotoEntry {
  id?: number;
  filename?: string;
  filesize?: number;
  time?: number;
  type?: string;
  folder_id?: number;
  owner_user_id?: number;
  rating?: number;
  additional?: DsmPhotoAdditional;
}

export interface DsmAlbumEntry {
  id?: number;
  name?: string;
  item_count?: number;
  owner_user_id?: number;
  passphrase?: string;
  shared?: boolean;
  additional?: {
    thumbnail?: DsmThumbnail;
    cover_item?: { id?: number; additional?: { thumbnail?: DsmThumbnail } };
  };
}

export interface PhotoListData {
  list?: DsmPhotoEntry[];
  count?: number;
  total?: number;
}

export interface PhotoAlbumListData {
  list?: DsmAlbumEntry[];
}

export interface PhotoCountData {
  count?: number;
}

export interface PhotoShareReply {
  url?: string;
  link?: string;
  passphrase?: string;
}
