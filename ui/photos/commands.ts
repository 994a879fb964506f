// The photo library's commands: one space's timeline, search, albums, items, thumbnails and
// download addresses, and items saved to files by the program itself. NAS replies are passed through as the NAS gave them.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";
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

type Request<T> = { request: T };

export const photoCommands = {
  photo_list: command<Request<PhotoListRequest>, PhotoReply<PhotoListData>>("request"),
  photo_count: command<{ shared?: boolean | null }, PhotoReply<PhotoCountData>>("shared"),
  photo_search: command<Request<PhotoSearchRequest>, PhotoReply<PhotoListData>>("request"),
  photo_list_albums: command<Request<PhotoAlbumsRequest>, PhotoReply<PhotoAlbumListData>>("request"),
  photo_create_album: command<{ name: string }, PhotoReply>("name"),
  photo_rename_album: command<Request<PhotoAlbumNameRequest>, PhotoReply>("request"),
  photo_delete_album: command<{ id: number }, PhotoReply>("id"),
  photo_add_to_album: command<Request<PhotoAlbumItemsRequest>, PhotoReply>("request"),
  photo_remove_from_album: command<Request<PhotoAlbumItemsRequest>, PhotoReply>("request"),
  photo_delete_items: command<Request<PhotoItemsRequest>, PhotoReply>("request"),
  photo_get_info: command<Request<PhotoItemsRequest>, PhotoReply<PhotoListData>>("request"),
  photo_set_rating: command<Request<PhotoRatingRequest>, PhotoReply>("request"),
  photo_share_link: command<Request<PhotoItemsRequest>, PhotoReply<PhotoShareReply>>("request"),
  /** A `data:` URL of the picture. */
  photo_get_thumbnail: command<Request<PhotoThumbnailRequest>, string>("request"),
  /** The number of the current login (0 when there is none), for the proxy's thumbnail addresses. */
  photo_thumbnail_login: command<NoArgs, number>(),
  /** The NAS address that downloads the items; it carries the session id. */
  photo_download_url: command<Request<PhotoItemsRequest>, string>("request"),
  /** Opens the save dialog; null when the user cancels, else the download now running. */
  photo_download_save: command<Request<PhotoDownloadRequest>, PhotoDownloadStarted | null>("request"),
  photo_download_status: command<{ id: number }, PhotoDownloadStatus>("id"),
  photo_download_cancel: command<{ id: number }, null>("id"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof photoCommands> {}
}
