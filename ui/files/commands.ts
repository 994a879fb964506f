// The file manager's commands. NAS replies are passed through as the NAS gave them, a refusal
// (`success` false) included; results typed loosely are refined as the screens are built.
import { command, type CommandTypes, type DsmReply, type NoArgs } from "../frame/commands";

type Request<T> = { request: T };

export interface FileListRequest {
  folder_path: string;
  offset?: number | null;
  limit?: number | null;
  sort_by?: string | null;
  sort_direction?: string | null;
}
export interface FileCreateFolderRequest {
  folder_path: string;
  name: string;
}
export interface FileRenameRequest {
  path: string;
  name: string;
}
export interface FilePathsRequest {
  paths: string[];
}
export interface FileCopyMoveRequest {
  paths: string[];
  dest_folder: string;
  overwrite?: boolean | null;
  remove_src: boolean;
}
export interface FileCompressRequest {
  paths: string[];
  dest_file_path: string;
}
/** A task the NAS started for file_delete, file_copy_move or file_compress. */
export interface FileTaskRequest {
  api: "SYNO.FileStation.Delete" | "SYNO.FileStation.CopyMove" | "SYNO.FileStation.Compress";
  taskid: string;
}
/** The first reply of a started task. */
export interface FileTaskStarted {
  taskid: string;
}
/** A status check: `finished` once done; a failed task answers `success` false instead. */
export interface FileTaskStatus {
  finished: boolean;
  progress?: number;
  [member: string]: unknown;
}

export interface FileDownloadRequest {
  path: string;
  name: string;
}
export interface FileDownloadStarted {
  id: number;
  file: string;
}
export interface FileDownloadStatus {
  state: "running" | "done" | "failed" | "cancelled";
  received: number;
  total: number | null;
  error: string | null;
  file: string;
}

export const fileCommands = {
  file_list_shares: command<NoArgs, DsmReply>(),
  file_list: command<Request<FileListRequest>, DsmReply>("request"),
  file_create_folder: command<Request<FileCreateFolderRequest>, DsmReply>("request"),
  file_rename: command<Request<FileRenameRequest>, DsmReply>("request"),
  file_delete: command<Request<FilePathsRequest>, DsmReply<FileTaskStarted>>("request"),
  /** The NAS address that downloads the path; it carries the session id. */
  file_download_url: command<{ path: string }, string>("path"),
  file_copy_move: command<Request<FileCopyMoveRequest>, DsmReply<FileTaskStarted>>("request"),
  file_share_link: command<{ path: string }, DsmReply>("path"),
  file_get_info: command<{ paths: string[] }, DsmReply>("paths"),
  file_compress: command<Request<FileCompressRequest>, DsmReply<FileTaskStarted>>("request"),
  file_task_status: command<Request<FileTaskRequest>, DsmReply<FileTaskStatus>>("request"),
  file_task_stop: command<Request<FileTaskRequest>, DsmReply>("request"),
  /** Opens the save dialog; null when the user cancels, else the download now running. */
  file_download_save: command<Request<FileDownloadRequest>, FileDownloadStarted | null>("request"),
  file_download_status: command<{ id: number }, FileDownloadStatus>("id"),
  file_download_cancel: command<{ id: number }, null>("id"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof fileCommands> {}
}
