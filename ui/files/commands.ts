// The file manager's commands. Listing, change and task replies are the NAS's own.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";
import type {
  DownloadStarted,
  DownloadStatus,
  FileCompressRequest,
  FileCopyMoveRequest,
  FileCreateFolderRequest,
  FileDeleteRequest,
  FileDownloadRequest,
  FileListData,
  FileListRequest,
  FileRenameRequest,
  FileReply,
  FileTaskStatusRequest,
  ShareLinkData,
  ShareListData,
  TaskStartData,
  TaskStatusData,
} from "./fileTypes";

type Request<T> = { request: T };

export const fileCommands = {
  file_list_shares: command<NoArgs, FileReply<ShareListData>>(),
  file_list: command<Request<FileListRequest>, FileReply<FileListData>>("request"),
  file_create_folder: command<Request<FileCreateFolderRequest>, FileReply>("request"),
  file_rename: command<Request<FileRenameRequest>, FileReply>("request"),
  file_delete: command<Request<FileDeleteRequest>, FileReply<TaskStartData>>("request"),
  /** The NAS's download address; it carries the session id, so it never leaves the program. */
  file_download_url: command<{ path: string }, string>("path"),
  file_copy_move: command<Request<FileCopyMoveRequest>, FileReply<TaskStartData>>("request"),
  file_share_link: command<{ path: string }, FileReply<ShareLinkData>>("path"),
  file_get_info: command<{ paths: string[] }, FileReply<FileListData>>("paths"),
  file_compress: command<Request<FileCompressRequest>, FileReply<TaskStartData>>("request"),
  file_task_status: command<Request<FileTaskStatusRequest>, FileReply<TaskStatusData>>("request"),
  file_task_stop: command<Request<FileTaskStatusRequest>, FileReply>("request"),
  /** Asks where to save, then saves in the background; null when the user cancelled the dialog. */
  file_download_save: command<Request<FileDownloadRequest>, DownloadStarted | null>("request"),
  file_download_status: command<{ id: number }, DownloadStatus>("id"),
  file_download_cancel: command<{ id: number }, null>("id"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof fileCommands> {}
}
