// What the file manager's commands take and answer. NAS replies keep the NAS's own field names.
import type { DsmReply } from "../frame/commands";

/** One entry of a folder listing (or a shared folder), as the NAS writes it. */
export interface FileEntry {
  path: string;
  name: string;
  isdir: boolean;
  additional?: {
    size?: number;
    /** Whole seconds since 1970-01-01 00:00 UTC. */
    time?: { mtime?: number; crtime?: number; atime?: number; ctime?: number };
    owner?: { user?: string; group?: string; uid?: number; gid?: number };
    type?: string;
    perm?: unknown;
  };
}

/** A NAS reply; a refusal carries `error.code` and, for some methods, per-path `errors`. */
export type FileReply<T = Record<string, unknown>> = DsmReply<T>;

export interface FileListData {
  files?: FileEntry[];
  total?: number;
  offset?: number;
}

export interface ShareListData {
  shares?: FileEntry[];
  total?: number;
  offset?: number;
}

/** The first reply of a background task on the NAS (delete, copy/move, compress). */
export interface TaskStartData {
  taskid?: string;
}

/** A background task's status. `progress` runs from 0 to 1 where the NAS gives it. */
export interface TaskStatusData {
  finished?: boolean;
  progress?: number;
  path?: string;
  processing_path?: string;
  dest_folder_path?: string;
}

export interface ShareLinkData {
  links?: Array<{ url?: string; id?: string; path?: string; name?: string }>;
}

export interface FileListRequest {
  folder_path: string;
  offset?: number;
  limit?: number;
  sort_by?: string;
  sort_direction?: string;
}

export interface FileCreateFolderRequest {
  folder_path: string;
  name: string;
}

export interface FileRenameRequest {
  path: string;
  name: string;
}

export interface FileDeleteRequest {
  paths: string[];
}

export interface FileCopyMoveRequest {
  paths: string[];
  dest_folder: string;
  overwrite?: boolean;
  remove_src: boolean;
}

export interface FileCompressRequest {
  paths: string[];
  dest_file_path: string;
}

/** The NAS API whose background task is asked about. */
export type TaskApi = "SYNO.FileStation.Delete" | "SYNO.FileStation.CopyMove" | "SYNO.FileStation.Compress";

export interface FileTaskStatusRequest {
  api: TaskApi;
  taskid: string;
}

export interface FileDownloadRequest {
  path: string;
  name: string;
}

/** A download the program writes to a file the user chose. */
export interface DownloadStarted {
  id: number;
  file: string;
}

export type DownloadState = "running" | "done" | "failed" | "cancelled";

export interface DownloadStatus {
  state: DownloadState;
  received: number;
  /** The size the NAS announced; null when it announced none. */
  total: number | null;
  error: string | null;
  file: string;
}
