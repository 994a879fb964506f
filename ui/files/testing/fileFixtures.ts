// Small fixtures for the File Station's tests: entries, listing replies and gates.
import type { FileEntry, FileListData, FileReply, ShareListData } from "../fileTypes";

export function makeEntry(path: string, overrides: Partial<FileEntry> = {}): FileEntry {
  return {
    path,
    name: path.split("/").pop() ?? path,
    isdir: false,
    additional: { size: 1536, time: { mtime: 1_700_000_000, crtime: 1_690_000_000 }, owner: { user: "admin" }, type: "TXT" },
    ...overrides,
  };
}

export const makeFolder = (path: string) => makeEntry(path, { isdir: true });

export function sharesReply(paths: string[]): FileReply<ShareListData> {
  return { success: true, data: { shares: paths.map(makeFolder), total: paths.length } };
}

export function listReply(entries: FileEntry[], total = entries.length): FileReply<FileListData> {
  return { success: true, data: { files: entries, total, offset: 0 } };
}

/** A folder of `count` files named f00000.txt … whose pages the fake answers by offset. */
export function bigFolder(folder: string, count: number): FileEntry[] {
  return Array.from({ length: count }, (_, i) => makeEntry(`${folder}/f${String(i).padStart(5, "0")}.txt`));
}

export function pageOf(entries: FileEntry[], offset = 0, limit = 200): FileReply<FileListData> {
  return { success: true, data: { files: entries.slice(offset, offset + limit), total: entries.length, offset } };
}

/** A reply the test hands over when it wants: forces an order of events without sleeping. */
export function gate<T>() {
  let open!: (value: T) => void;
  let fail!: (reason: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => {
    open = resolve;
    fail = reject;
  });
  return { promise, open, fail };
}
