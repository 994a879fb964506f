import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { useNoticeStore } from "../frame/notices/noticeStore";
import { resetAllStores } from "../frame/stores";
import {
  commitRename,
  compress,
  deleteTargets,
  download,
  cancelDownload,
  downloadPollMs,
  openPath,
  paste,
  resetFileStation,
  setClipboard,
  shareEntry,
  showPagesEveryMs,
  showProperties,
  startRename,
  taskPollMs,
  typeRename,
  useFileStation,
} from "./fileStationStore";
import type { FileListData, FileReply } from "./fileTypes";
import { bigFolder, gate, listReply, makeEntry, pageOf, sharesReply } from "./testing/fileFixtures";

let mock: InvokeMock | null = null;

function backend(handlers: CommandHandlers) {
  mock = mockInvoke({
    file_list_shares: () => sharesReply(["/docs", "/music"]),
    file_list: ({ request }) => listReply([makeEntry(`${request.folder_path}/a.txt`)]),
    ...handlers,
  });
  return mock;
}

const state = () => useFileStation.getState();
const shownPaths = () => state().entries.map((entry) => entry.path);
const notices = () => useNoticeStore.getState().notices.map((notice) => `${notice.kind}: ${notice.text}`);
const callsOf = (name: string) => mock!.calls.filter((call) => call.name === name).map((call) => call.args);
const yes = () => Promise.resolve(true);

beforeEach(() => {
  resetAllStores();
});

afterEach(() => {
  resetFileStation();
  mock?.restore();
  mock = null;
  vi.useRealTimers();
});

describe("listing", () => {
  test("a folder is read page after page until the NAS's total is shown", async () => {
    const entries = bigFolder("/big", 5000);
    backend({ file_list: ({ request }) => pageOf(entries, request.offset ?? 0) });
    await openPath("/big");
    expect(state().entries).toHaveLength(5000);
    expect(state().total).toBe(5000);
    expect(shownPaths()[4999]).toBe("/big/f04999.txt");
    const requests = callsOf("file_list").map((args) => args.request);
    // The first page at the command's default, then each following page from where it stopped.
    expect(requests[0]).toEqual({ folder_path: "/big" });
    expect(requests.slice(1)).toEqual(Array.from({ length: 24 }, (_, i) => ({ folder_path: "/big", offset: 200 * (i + 1) })));
    expect(state().loadingMore).toBe(false);
  });

  test("pages that come quicker than the list is redrawn join it together, the whole folder at once", async () => {
    const entries = bigFolder("/big", 5000);
    const pageMs = 40;
    let now = 0;
    const clock = vi.spyOn(performance, "now").mockImplementation(() => now);
    backend({
      file_list: ({ request }) => {
        now += pageMs;
        return pageOf(entries, request.offset ?? 0);
      },
    });
    const shown: number[] = [];
    const unsubscribe = useFileStation.subscribe((next, last) => {
      if (next.entries !== last.entries && next.entries.length > 0) shown.push(next.entries.length);
    });
    try {
      await openPath("/big");
    } finally {
      unsubscribe();
      clock.mockRestore();
    }
    // The first page at once, then what gathered about every showPagesEveryMs, the last page as
    // soon as it is in.
    expect(shown[0]).toBe(200);
    expect(shown.at(-1)).toBe(5000);
    expect(shown.length).toBeGreaterThan(2);
    expect(shown.length).toBeLessThanOrEqual(2 + Math.ceil((24 * pageMs) / showPagesEveryMs));
    expect(shownPaths()[4999]).toBe("/big/f04999.txt");
  });

  test("a folder that shrinks while it is read ends with what there is", async () => {
    const entries = bigFolder("/big", 300);
    backend({
      file_list: ({ request }) =>
        request.offset ? { success: true, data: { files: [], total: 300 } } : pageOf(entries, 0),
    });
    await openPath("/big");
    expect(state().entries).toHaveLength(200);
    expect(state().total).toBe(200);
    expect(callsOf("file_list")).toHaveLength(2);
  });

  test("a later page refused leaves the folder marked incomplete and says so", async () => {
    const entries = bigFolder("/big", 450);
    backend({
      file_list: ({ request }) =>
        request.offset === 400 ? { success: false, error: { code: 402 } } : pageOf(entries, request.offset ?? 0),
    });
    await openPath("/big");
    expect(state().entries).toHaveLength(400);
    expect(state().total).toBe(450);
    expect(state().incomplete).toBe(true);
    expect(notices()).toEqual(["error: The NAS refused to list the rest of /big (error code 402: the NAS is too busy)"]);
  });

  test("a slow reply for a folder left behind never shows under the next one", async () => {
    const slow = gate<FileReply<FileListData>>();
    backend({
      file_list: ({ request }) =>
        request.folder_path === "/slow" ? slow.promise : listReply([makeEntry("/fast/here.txt")]),
    });
    const leaving = openPath("/slow");
    await openPath("/fast");
    slow.open(listReply([makeEntry("/slow/late.txt")]));
    await leaving;
    expect(state().path).toBe("/fast");
    expect(shownPaths()).toEqual(["/fast/here.txt"]);
    expect(state().loading).toBe(false);
  });

  test("a slow page of a big folder stops the reading once the user has left", async () => {
    const entries = bigFolder("/big", 600);
    const second = gate<FileReply<FileListData>>();
    backend({
      file_list: ({ request }) => {
        if (request.folder_path !== "/big") return listReply([]);
        return request.offset === 200 ? second.promise : pageOf(entries, request.offset ?? 0);
      },
    });
    const reading = openPath("/big");
    await vi.waitFor(() => expect(callsOf("file_list")).toHaveLength(2));
    await openPath("/other");
    second.open(pageOf(entries, 200));
    await reading;
    expect(state().path).toBe("/other");
    expect(state().entries).toEqual([]);
    expect(callsOf("file_list").filter((args) => JSON.stringify(args).includes("/big"))).toHaveLength(2);
  });

  test.each([
    ["a refusal", () => ({ success: false, error: { code: 408 } }), "The NAS refused to list /gone (error code 408: no such file or folder)"],
    ["a failed call", () => Promise.reject(new Error("Network error: timed out")), "/gone could not be listed: Network error: timed out"],
  ])("%s of the listing is an error, never an empty folder", async (_, answer, text) => {
    backend({ file_list: answer as CommandHandlers["file_list"] });
    await openPath("/gone");
    expect(state().listError).toBe(text);
    expect(notices()).toEqual([`error: ${text}`]);
  });
});

describe("actions send what the user sees", () => {
  test("rename sends the entry's path and the trimmed new name once, Enter and leaving the field alike", async () => {
    const reply = gate<FileReply>();
    backend({ file_rename: () => reply.promise });
    await openPath("/docs");
    startRename(makeEntry("/docs/a & b #1.txt"));
    typeRename("  é + c.txt ");
    const enter = commitRename();
    const blur = commitRename();
    reply.open({ success: true });
    await Promise.all([enter, blur]);
    expect(callsOf("file_rename")).toEqual([{ request: { path: "/docs/a & b #1.txt", name: "é + c.txt" } }]);
    expect(state().rename).toBeNull();
    expect(callsOf("file_list")).toHaveLength(2);
  });

  test("a refused rename keeps the field and is not sent again by leaving it", async () => {
    backend({ file_rename: () => ({ success: false, error: { code: 1200, errors: [{ code: 414 }] } }) });
    await openPath("/docs");
    startRename(makeEntry("/docs/a.txt"));
    typeRename("b.txt");
    await commitRename();
    await commitRename();
    expect(callsOf("file_rename")).toHaveLength(1);
    expect(state().rename).toMatchObject({ path: "/docs/a.txt", text: "b.txt", busy: false });
    expect(notices()).toEqual(["error: The NAS refused to rename a.txt (error code 414: a file or folder of that name already exists)"]);
  });

  test("an unchanged or empty name sends nothing", async () => {
    backend({});
    await openPath("/docs");
    startRename(makeEntry("/docs/a.txt"));
    typeRename("   ");
    await commitRename();
    typeRename("a.txt");
    await commitRename();
    expect(callsOf("file_rename")).toEqual([]);
    expect(state().rename).toBeNull();
  });

  test("share and properties ask for the one entry, and a refusal opens nothing", async () => {
    backend({
      file_share_link: ({ path }) =>
        path === "/docs/a.txt"
          ? { success: true, data: { links: [{ url: "https://nas.example/sharing/abc" }] } }
          : { success: false, error: { code: 407 } },
      file_get_info: ({ paths }) => ({ success: true, data: { files: [makeEntry(paths[0])] } }),
    });
    await openPath("/docs");
    await shareEntry(makeEntry("/docs/a.txt"));
    expect(state().share).toEqual({ url: "https://nas.example/sharing/abc", name: "a.txt" });
    await showProperties(makeEntry("/docs/a.txt"));
    expect(callsOf("file_get_info")).toEqual([{ paths: ["/docs/a.txt"] }]);
    expect(state().properties?.path).toBe("/docs/a.txt");

    useFileStation.setState({ share: null });
    await shareEntry(makeEntry("/docs/locked.txt"));
    expect(state().share).toBeNull();
    expect(notices()).toEqual(["error: The NAS refused to share locked.txt (error code 407: the operation is not permitted)"]);
  });
});

describe("NAS tasks are followed to their end", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  test("delete asks first, then follows the task's progress and lists the folder again", async () => {
    let checks = 0;
    backend({
      file_delete: () => ({ success: true, data: { taskid: "FileStation_1" } }),
      file_task_status: () => {
        checks++;
        return { success: true, data: { finished: checks >= 3, progress: checks / 3 } };
      },
    });
    await openPath("/docs");
    const confirm = vi.fn(yes);
    const deleting = deleteTargets(["/docs/a.txt", "/docs/b.txt"], confirm);
    await vi.advanceTimersByTimeAsync(0);
    expect(confirm).toHaveBeenCalledWith(expect.objectContaining({ title: "Delete 2 items?", variant: "danger" }));
    expect(callsOf("file_delete")).toEqual([{ request: { paths: ["/docs/a.txt", "/docs/b.txt"] } }]);
    expect(state().tasks).toEqual([{ key: expect.any(Number), label: "Deleting 2 items", progress: 1 / 3 }]);
    await vi.advanceTimersByTimeAsync(taskPollMs);
    expect(state().tasks[0].progress).toBeCloseTo(2 / 3);
    await vi.advanceTimersByTimeAsync(taskPollMs);
    await deleting;
    expect(callsOf("file_task_status")).toEqual(
      Array(3).fill({ request: { api: "SYNO.FileStation.Delete", taskid: "FileStation_1" } }),
    );
    expect(state().tasks).toEqual([]);
    expect(callsOf("file_list")).toHaveLength(2);
    expect(notices()).toEqual([]);
  });

  test("a delete that is not confirmed sends nothing", async () => {
    backend({});
    await openPath("/docs");
    await deleteTargets(["/docs/a.txt"], () => Promise.resolve(false));
    expect(mock!.calls.map((call) => call.name)).toEqual(["file_list"]);
  });

  test.each([
    ["the start refused", { file_copy_move: () => ({ success: false, error: { code: 1000, errors: [{ code: 416 }] } }) },
      "error: The NAS refused to move a.txt (error code 416: there is no space left on the volume)"],
    ["the task failing", {
      file_copy_move: () => ({ success: true, data: { taskid: "T" } }),
      file_task_status: () => ({ success: false, error: { code: 1000 } }),
    }, "error: Moving a.txt failed (error code 1000)"],
    ["its status unreadable", {
      file_copy_move: () => ({ success: true, data: { taskid: "T" } }),
      file_task_status: () => Promise.reject(new Error("Not connected")),
    }, "error: Moving a.txt: its progress could not be read: Not connected"],
  ] as const)("a move ending in %s is reported and the cut stays on the clipboard", async (_, handlers, text) => {
    backend(handlers as CommandHandlers);
    await openPath("/target");
    setClipboard(["/docs/a.txt"], "cut");
    const pasting = paste();
    await vi.runAllTimersAsync();
    await pasting;
    expect(notices()).toEqual([text]);
    expect(state().clipboard).toEqual({ paths: ["/docs/a.txt"], mode: "cut" });
  });

  test("a finished move empties the cut; a copy stays for further pastes", async () => {
    backend({
      file_copy_move: () => ({ success: true, data: { taskid: "T" } }),
      file_task_status: () => ({ success: true, data: { finished: true } }),
    });
    await openPath("/target");
    setClipboard(["/docs/a.txt", "/docs/b c.txt"], "copy");
    await paste();
    expect(state().clipboard?.mode).toBe("copy");
    setClipboard(["/docs/a.txt"], "cut");
    await paste();
    expect(state().clipboard).toBeNull();
    expect(callsOf("file_copy_move")).toEqual([
      { request: { paths: ["/docs/a.txt", "/docs/b c.txt"], dest_folder: "/target", overwrite: false, remove_src: false } },
      { request: { paths: ["/docs/a.txt"], dest_folder: "/target", overwrite: false, remove_src: true } },
    ]);
    expect(callsOf("file_task_status")[0]).toEqual({ request: { api: "SYNO.FileStation.CopyMove", taskid: "T" } });
  });

  test("compress names the archive after the first target and lists the folder once it is made", async () => {
    backend({
      file_compress: () => ({ success: true, data: { taskid: "Z" } }),
      file_task_status: () => ({ success: true, data: { finished: true } }),
    });
    await openPath("/docs");
    await compress(["/docs/a.txt", "/docs/b.txt"]);
    expect(callsOf("file_compress")).toEqual([{ request: { paths: ["/docs/a.txt", "/docs/b.txt"], dest_file_path: "/docs/a.txt.zip" } }]);
    expect(callsOf("file_task_status")).toEqual([{ request: { api: "SYNO.FileStation.Compress", taskid: "Z" } }]);
    expect(callsOf("file_list")).toHaveLength(2);
  });

  test("a task that ends after the user moved on lists nothing under the other folder", async () => {
    const status = gate<FileReply>();
    backend({
      file_compress: () => ({ success: true, data: { taskid: "Z" } }),
      file_task_status: () => status.promise,
    });
    await openPath("/docs");
    const compressing = compress(["/docs/a.txt"]);
    await vi.advanceTimersByTimeAsync(0);
    await openPath("/music");
    status.open({ success: true, data: { finished: true } });
    await compressing;
    expect(callsOf("file_list").map((args) => args.request)).toEqual([{ folder_path: "/docs" }, { folder_path: "/music" }]);
  });

  test("a change of NAS stops following a task", async () => {
    backend({
      file_delete: () => ({ success: true, data: { taskid: "D" } }),
      file_task_status: () => ({ success: true, data: { finished: false } }),
    });
    await openPath("/docs");
    void deleteTargets(["/docs/a.txt"], yes);
    await vi.advanceTimersByTimeAsync(0);
    expect(state().tasks).toHaveLength(1);
    resetFileStation();
    await vi.advanceTimersByTimeAsync(taskPollMs * 5);
    expect(callsOf("file_task_status")).toHaveLength(1);
    expect(state().tasks).toEqual([]);
  });
});

describe("downloads", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  test("the program saves the file; its progress is read while it runs, then no more", async () => {
    const statuses = [
      { state: "running", received: 100, total: 400 },
      { state: "running", received: 300, total: 400 },
      { state: "done", received: 400, total: 400 },
    ] as const;
    let read = 0;
    backend({
      file_download_save: () => ({ id: 7, file: "/home/me/a b.txt" }),
      file_download_status: () => ({ ...statuses[Math.min(read++, 2)], error: null, file: "/home/me/a b.txt" }),
    });
    await download(makeEntry("/docs/a b.txt"));
    expect(callsOf("file_download_save")).toEqual([{ request: { path: "/docs/a b.txt", name: "a b.txt" } }]);
    await vi.advanceTimersByTimeAsync(0);
    expect(state().downloads).toEqual([expect.objectContaining({ id: 7, received: 100, total: 400 })]);
    await vi.advanceTimersByTimeAsync(downloadPollMs);
    expect(state().downloads[0].received).toBe(300);
    await vi.advanceTimersByTimeAsync(downloadPollMs);
    expect(state().downloads).toEqual([]);
    expect(notices()).toEqual(["success: a b.txt saved to /home/me/a b.txt"]);
    await vi.advanceTimersByTimeAsync(downloadPollMs * 10);
    expect(callsOf("file_download_status")).toHaveLength(3);
  });

  test("a failed download is reported; a cancelled save dialog starts nothing", async () => {
    let saves = 0;
    backend({
      file_download_save: () => (saves++ === 0 ? null : { id: 8, file: "/tmp/x" }),
      file_download_status: () => ({ state: "failed", received: 10, total: null, error: "Network error: reset", file: "/tmp/x" }),
      file_download_cancel: () => null,
    });
    await download(makeEntry("/docs/x"));
    expect(state().downloads).toEqual([]);
    await download(makeEntry("/docs/x"));
    await cancelDownload(8);
    await vi.advanceTimersByTimeAsync(0);
    expect(callsOf("file_download_cancel")).toEqual([{ id: 8 }]);
    expect(notices()).toEqual(["error: The download of x failed: Network error: reset"]);
    expect(state().downloads).toEqual([]);
  });
});
