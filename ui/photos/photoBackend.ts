// The one place where the Photos screen calls the backend. Everything else takes a
// PhotoBackend, so tests hand in their own.
import { invoke } from "../frame/commands";
import "./commands";
import type {
  PhotoAlbumItemsRequest,
  PhotoAlbumListData,
  PhotoAlbumNameRequest,
  PhotoAlbumsRequest,
  PhotoCountData,
  PhotoDownloadRequest,
  PhotoDownloadStarted,
  PhotoDownloadStatus,
  PhotoItemsRequest,
  PhotoListData,
  PhotoListRequest,
  PhotoRatingRequest,
  PhotoReply,
  PhotoSearchRequest,
  PhotoShareReply,
  PhotoThumbnailRequest,
} from "./photoTypes";

export interface PhotoBackend {
  list: (request: PhotoListRequest) => Promise<PhotoReply<PhotoListData>>;
  count: (shared: boolean) => Promise<PhotoReply<PhotoCountData>>;
  search: (request: PhotoSearchRequest) => Promise<PhotoReply<PhotoListData>>;
  listAlbums: (request: PhotoAlbumsRequest) => Promise<PhotoReply<PhotoAlbumListData>>;
  createAlbum: (name: string) => Promise<PhotoReply>;
  renameAlbum: (request: PhotoAlbumNameRequest) => Promise<PhotoReply>;
  deleteAlbum: (id: number) => Promise<PhotoReply>;
  addToAlbum: (request: PhotoAlbumItemsRequest) => Promise<PhotoReply>;
  removeFromAlbum: (request: PhotoAlbumItemsRequest) => Promise<PhotoReply>;
  deleteItems: (request: PhotoItemsRequest) => Promise<PhotoReply>;
  info: (request: PhotoItemsRequest) => Promise<PhotoReply<PhotoListData>>;
  setRating: (request: PhotoRatingRequest) => Promise<PhotoReply>;
  shareLink: (request: PhotoItemsRequest) => Promise<PhotoReply<PhotoShareReply>>;
  thumbnail: (request: PhotoThumbnailRequest) => Promise<string>;
  /** The backend's number of the current login, which the proxy's thumbnail addresses carry. */
  thumbnailLogin: () => Promise<number>;
  downloadUrl: (request: PhotoItemsRequest) => Promise<string>;
  downloadSave: (request: PhotoDownloadRequest) => Promise<PhotoDownloadStarted | null>;
  downloadStatus: (id: number) => Promise<PhotoDownloadStatus>;
  downloadCancel: (id: number) => Promise<null>;
}

export const photoBackend: PhotoBackend = {
  list: (request) => invoke("photo_list", { request }),
  count: (shared) => invoke("photo_count", { shared }),
  search: (request) => invoke("photo_search", { request }),
  listAlbums: (request) => invoke("photo_list_albums", { request }),
  createAlbum: (name) => invoke("photo_create_album", { name }),
  renameAlbum: (request) => invoke("photo_rename_album", { request }),
  deleteAlbum: (id) => invoke("photo_delete_album", { id }),
  addToAlbum: (request) => invoke("photo_add_to_album", { request }),
  removeFromAlbum: (request) => invoke("photo_remove_from_album", { request }),
  deleteItems: (request) => invoke("photo_delete_items", { request }),
  info: (request) => invoke("photo_get_info", { request }),
  setRating: (request) => invoke("photo_set_rating", { request }),
  shareLink: (request) => invoke("photo_share_link", { request }),
  thumbnail: (request) => invoke("photo_get_thumbnail", { request }),
  thumbnailLogin: () => invoke("photo_thumbnail_login"),
  downloadUrl: (request) => invoke("photo_download_url", { request }),
  downloadSave: (request) => invoke("photo_download_save", { request }),
  downloadStatus: (id) => invoke("photo_download_status", { id }),
  downloadCancel: (id) => invoke("photo_download_cancel", { id }),
};
