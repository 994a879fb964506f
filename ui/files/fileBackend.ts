// The one place where the File Station calls the backend.
import { invoke } from "../frame/commands";
import "./commands";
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

export const fileBackend = {
  listShares: (): Promise<FileReply<ShareListData>> => invoke("file_list_shares"),
  list: (request: FileListRequest): Promise<FileReply<FileListData>> => invoke("file_list", { request }),
  createFolder: (request: FileCreateFolderRequest): Promise<FileReply> => invoke("file_create_folder", { request }),
  rename: (request: FileRenameRequest): Promise<FileReply> => invoke("file_rename", { request }),
  remove: (request: FileDeleteRequest): Promise<FileReply<TaskStartData>> => invoke("file_delete", { request }),
  copyMove: (request: FileCopyMoveRequest): Promise<FileReply<TaskStartData>> => invoke("file_copy_move", { request }),
  compress: (request: FileCompressRequest): Promise<FileReply<TaskStartData>> => invoke("file_compress", { request }),
  taskStatus: (request: FileTaskStatusRequest): Promise<FileReply<TaskStatusData>> =>
    invoke("file_task_status", { request }),
  shareLink: (path: string): Promise<FileReply<ShareLinkData>> => invoke("file_share_link", { path }),
  info: (paths: string[]): Promise<FileReply<FileListData>> => invoke("file_get_info", { paths }),
  saveDownload: (request: FileDownloadRequest): Promise<DownloadStarted | null> =>
    invoke("file_download_save", { request }),
  downloadStatus: (id: number): Promise<DownloadStatus> => invoke("file_download_status", { id }),
  cancelDownload: (id: number): Promise<null> => invoke("file_download_cancel", { id }),
};
