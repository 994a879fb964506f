import { describe, expect, test } from "vitest";
import { fileKind, formatFileSize } from "./fileFormat";
import { actionTargets, menuEntries, menuPosition, type FileClipboard, type MenuContext } from "./fileMenu";
import { archivePath, breadcrumb, parentPath } from "./filePaths";
import type { FileEntry } from "./fileTypes";
import { refusalText } from "./refusal";

const file = (path: string): FileEntry => ({ path, name: path.split("/").pop() ?? path, isdir: false });
const folder = (path: string): FileEntry => ({ ...file(path), isdir: true });

describe("paths", () => {
  test.each([
    ["/music", ""],
    ["/music/live", "/music"],
    ["/music/live/2019", "/music/live"],
    ["", ""],
  ])("above %j is %j", (path, parent) => {
    expect(parentPath(path)).toBe(parent);
  });

  test("the breadcrumb names each segment with the path it opens, names kept as given", () => {
    expect(breadcrumb("/music/live & loud #2/été +1")).toEqual([
      { name: "music", path: "/music" },
      { name: "live & loud #2", path: "/music/live & loud #2" },
      { name: "été +1", path: "/music/live & loud #2/été +1" },
    ]);
  });

  test.each([
    [["/docs/a.txt", "/docs/b.txt"], "/docs/a.txt.zip"],
    [["/docs/report 2024"], "/docs/report 2024.zip"],
    [["/"], "/docs/archive.zip"],
  ])("compressing %j in /docs makes %s", (paths, archive) => {
    expect(archivePath("/docs", paths)).toBe(archive);
  });
});

describe("formats", () => {
  test.each([
    [0, "0 B"],
    [512, "512 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [5 * 1024 ** 3, "5.0 GB"],
    [3 * 1024 ** 5, "3072.0 TB"],
  ])("%d bytes are %s", (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });

  test.each([
    ["photo.JPG", "image"],
    ["clip.mkv", "video"],
    ["song.flac", "audio"],
    ["backup.tar.gz", "archive"],
    ["c", "code"],
    ["Makefile", "other"],
    ["notes.txt", "other"],
  ])("%s is %s", (name, kind) => {
    expect(fileKind(name)).toBe(kind);
  });
});

describe("the context menu", () => {
  const clip: FileClipboard = { paths: ["/docs/x"], mode: "copy" };
  const labels = (context: MenuContext) => menuEntries(context).map((entry) => entry.label);

  test.each<[string, MenuContext, string[]]>([
    ["nothing, empty space, root", { item: null, targets: [], inFolder: false, clipboard: null }, []],
    ["nothing, empty space, folder", { item: null, targets: [], inFolder: true, clipboard: null }, ["Create Folder"]],
    [
      "one file",
      { item: file("/docs/a.txt"), targets: ["/docs/a.txt"], inFolder: true, clipboard: null },
      ["Download", "Create Folder", "Compress to a.txt.zip", "Copy", "Cut", "Delete", "Rename", "Share Link", "QR Code Share", "Properties"],
    ],
    [
      "one folder",
      { item: folder("/docs/sub"), targets: ["/docs/sub"], inFolder: true, clipboard: clip },
      ["Create Folder", "Compress to sub.zip", "Copy", "Cut", "Paste (1 item)", "Delete", "Rename", "Share Link", "QR Code Share", "Properties"],
    ],
    [
      "several",
      {
        item: file("/docs/a.txt"),
        targets: ["/docs/a.txt", "/docs/b.txt", "/docs/sub"],
        inFolder: true,
        clipboard: { paths: ["/x", "/y"], mode: "cut" },
      },
      ["Create Folder", "Compress 3 items", "Copy 3 items", "Cut 3 items", "Paste (2 items)", "Delete 3 items"],
    ],
    [
      "a shared folder at the root",
      { item: folder("/music"), targets: ["/music"], inFolder: false, clipboard: clip },
      ["Copy", "Cut", "Delete", "Rename", "Share Link", "QR Code Share", "Properties"],
    ],
    [
      "empty space with one selected",
      { item: null, targets: ["/docs/a.txt"], inFolder: true, clipboard: null },
      ["Create Folder", "Compress to a.txt.zip", "Copy", "Cut", "Delete"],
    ],
  ])("%s", (_, context, expected) => {
    expect(labels(context)).toEqual(expected);
  });

  test("targets are the selection, else the clicked entry", () => {
    expect(actionTargets(new Set(["/a", "/b"]), file("/c"))).toEqual(["/a", "/b"]);
    expect(actionTargets(new Set(), file("/c"))).toEqual(["/c"]);
    expect(actionTargets(new Set(), null)).toEqual([]);
  });

  test("the menu stays inside the window", () => {
    expect(menuPosition(1900, 1000, 1920, 1080)).toEqual({ x: 1680, y: 680 });
    expect(menuPosition(10, 20, 1920, 1080)).toEqual({ x: 10, y: 20 });
  });
});

test("a refusal names the NAS's most telling code", () => {
  expect(refusalText("rename a.txt", { success: false, error: { code: 1200, errors: [{ code: 414, path: "/a" }] } })).toBe(
    "The NAS refused to rename a.txt (error code 414: a file or folder of that name already exists)",
  );
  expect(refusalText("list /x", { success: false, error: { code: 408 } })).toBe(
    "The NAS refused to list /x (error code 408: no such file or folder)",
  );
  expect(refusalText("list /x", { success: false })).toBe("The NAS refused to list /x (no error code)");
});
