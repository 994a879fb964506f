import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { useNoticeStore } from "../frame/notices/noticeStore";
import { giveElementsASize } from "../frame/testing/elementSize";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { FileStationScreen } from "./FileStationScreen";
import { resetFileStation } from "./fileStationStore";
import { bigFolder, listReply, makeEntry, makeFolder, pageOf, sharesReply } from "./testing/fileFixtures";

let mock: InvokeMock | null = null;
let restoreSize = () => {};

beforeEach(() => {
  restoreSize = giveElementsASize();
});

afterEach(() => {
  restoreSize();
  resetFileStation();
  mock?.restore();
  mock = null;
  vi.restoreAllMocks();
});

const tree: Record<string, ReturnType<typeof makeEntry>[]> = {
  "/music": [makeFolder("/music/live"), makeEntry("/music/song.mp3")],
  "/music/live": [makeFolder("/music/live/2019"), makeEntry("/music/live/a & b #1.flac"), makeEntry("/music/live/été.mp3")],
  "/music/live/2019": [],
};

function show(handlers: CommandHandlers = {}) {
  mock = mockInvoke({
    file_list_shares: () => sharesReply(["/music", "/docs"]),
    file_list: ({ request }) => listReply(tree[request.folder_path] ?? []),
    ...handlers,
  });
  renderFrame(<FileStationScreen />, { route: "/app/files", connection: { activeNas: makeNas() } });
}

const row = (name: string) => screen.getByRole("row", { name });
const crumbs = () =>
  within(screen.getByRole("navigation", { name: "Breadcrumb" }))
    .getAllByRole("button")
    .map((button) => button.textContent);
const current = () => screen.getByRole("navigation", { name: "Breadcrumb" }).querySelector("[aria-current]")?.textContent;
const listed = () => mock!.calls.filter((call) => call.name === "file_list").map((call) => call.args.request);

describe("navigation", () => {
  test("folders open on a click; the breadcrumb and Go up lead back", async () => {
    show();
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.click(await screen.findByRole("row", { name: "live" }));
    fireEvent.click(await screen.findByRole("row", { name: "2019" }));
    await screen.findByText("Empty folder");
    expect(crumbs()).toEqual(["Shared Folders", "music", "live", "2019"]);
    expect(current()).toBe("2019");

    fireEvent.click(screen.getByRole("button", { name: "live" }));
    await screen.findByRole("row", { name: "a & b #1.flac" });
    expect(crumbs()).toEqual(["Shared Folders", "music", "live"]);

    fireEvent.click(screen.getByRole("button", { name: "Go up" }));
    await screen.findByRole("row", { name: "song.mp3" });
    fireEvent.click(screen.getByRole("button", { name: "Go up" }));
    await screen.findByRole("row", { name: "docs" });
    expect(screen.getByRole("button", { name: "Go up" })).toBeDisabled();
    expect(listed()).toEqual([
      { folder_path: "/music" },
      { folder_path: "/music/live" },
      { folder_path: "/music/live/2019" },
      { folder_path: "/music/live" },
      { folder_path: "/music" },
    ]);
  });

  test("at the root there is no New Folder, Paste or Delete, and the status bar shows /", async () => {
    show();
    await screen.findByRole("row", { name: "music" });
    expect(screen.queryByRole("button", { name: /New Folder/ })).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole("checkbox", { name: "Select music" }));
    expect(screen.queryByRole("button", { name: /Delete/ })).not.toBeInTheDocument();
    const status = screen.getByRole("status", { name: "Folder status" });
    expect(status).toHaveTextContent("2 items");
    expect(status).toHaveTextContent("1 selected");
    expect(status).toHaveTextContent(/\/$/);
  });

  test("a folder of 10,000 entries is read whole, with only the rows in view on the page", async () => {
    const entries = bigFolder("/big", 10_000);
    show({
      file_list_shares: () => sharesReply(["/big"]),
      file_list: ({ request }) => pageOf(entries, request.offset ?? 0),
    });
    fireEvent.click(await screen.findByRole("row", { name: "big" }));
    await waitFor(() => expect(screen.getByRole("status", { name: "Folder status" })).toHaveTextContent("10000 items"));
    expect(listed()).toHaveLength(50);
    expect(screen.getAllByRole("row").length).toBeLessThan(60);
  });
});

describe("the right-click menu", () => {
  const menuLabels = () => screen.getAllByRole("menuitem").map((item) => item.textContent);

  test("on an unselected entry while two others are selected, it acts on that entry alone", async () => {
    show();
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.click(await screen.findByRole("row", { name: "live" }));
    await screen.findByRole("row", { name: "été.mp3" });
    fireEvent.click(screen.getByRole("checkbox", { name: "Select 2019" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Select été.mp3" }));
    fireEvent.contextMenu(row("a & b #1.flac"), { clientX: 50, clientY: 60 });
    expect(menuLabels()).toEqual([
      "Download",
      "Create Folder",
      "Compress to a & b #1.flac.zip",
      "Copy",
      "Cut",
      "Delete",
      "Rename",
      "Share Link",
      "QR Code Share",
      "Properties",
    ]);
    expect(screen.getByRole("status", { name: "Folder status" })).toHaveTextContent("1 selected");
  });

  test("on empty space at the root it offers nothing, and a press outside closes it", async () => {
    show();
    await screen.findByRole("row", { name: "music" });
    fireEvent.contextMenu(screen.getByRole("button", { name: "Refresh" }));
    expect(screen.getByRole("menu")).toHaveTextContent("No actions available");
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  test("Cut marks the entries and Paste moves them into the folder shown", async () => {
    show({
      file_copy_move: () => ({ success: true, data: { taskid: "T" } }),
      file_task_status: () => ({ success: true, data: { finished: true } }),
    });
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.contextMenu(await screen.findByRole("row", { name: "song.mp3" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Cut" }));
    expect(row("song.mp3")).toHaveClass("filestation__item--cut");
    fireEvent.click(screen.getByRole("row", { name: "live" }));
    fireEvent.click(await screen.findByRole("button", { name: "Paste (1)" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: /Paste/ })).not.toBeInTheDocument());
    expect(mock!.calls.find((call) => call.name === "file_copy_move")?.args).toEqual({
      request: { paths: ["/music/song.mp3"], dest_folder: "/music/live", overwrite: false, remove_src: true },
    });
  });

  test("Delete asks, and nothing is deleted when the answer is no", async () => {
    show();
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.contextMenu(await screen.findByRole("row", { name: "song.mp3" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    const dialog = await screen.findByRole("alertdialog");
    expect(dialog).toHaveTextContent("Delete 1 item?");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByText("Delete 1 item?")).not.toBeInTheDocument());
    expect(mock!.calls.some((call) => call.name === "file_delete")).toBe(false);
  });
});

describe("rename", () => {
  test("Enter then leaving the field sends one rename", async () => {
    show({ file_rename: () => ({ success: true }) });
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.click(await screen.findByRole("button", { name: "Rename song.mp3" }));
    const field = screen.getByRole("textbox", { name: "New name for song.mp3" });
    fireEvent.change(field, { target: { value: "new song.mp3" } });
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.blur(field);
    await waitFor(() => expect(screen.queryByRole("textbox", { name: /New name/ })).not.toBeInTheDocument());
    expect(mock!.calls.filter((call) => call.name === "file_rename")).toEqual([
      { name: "file_rename", args: { request: { path: "/music/song.mp3", name: "new song.mp3" } } },
    ]);
  });

  test("Escape ends it without a call, and a folder click meanwhile opens nothing", async () => {
    show();
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.click(await screen.findByRole("button", { name: "Rename song.mp3" }));
    fireEvent.click(row("live"));
    expect(current()).toBe("music");
    fireEvent.keyDown(screen.getByRole("textbox", { name: "New name for song.mp3" }), { key: "Escape" });
    expect(screen.queryByRole("textbox", { name: /New name/ })).not.toBeInTheDocument();
    expect(mock!.calls.some((call) => call.name === "file_rename")).toBe(false);
  });
});

describe("share link", () => {
  const link = "https://nas.example:5001/sharing/AbC123";

  async function openShare(writeText: () => Promise<void>) {
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText } });
    show({ file_share_link: () => ({ success: true, data: { links: [{ url: link }] } }) });
    fireEvent.click(await screen.findByRole("row", { name: "music" }));
    fireEvent.click(await screen.findByRole("button", { name: "Share song.mp3" }));
    return await screen.findByRole("dialog", { name: "Share song.mp3" });
  }

  test("the QR code is drawn in the program and the link is copied", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    const dialog = await openShare(writeText);
    const image = await within(dialog).findByRole("img", { name: "QR Code" });
    expect(image.getAttribute("src")).toMatch(/^data:image\/svg\+xml/);
    expect(within(dialog).getByRole("textbox", { name: "Share link" })).toHaveValue(link);
    fireEvent.click(within(dialog).getByRole("button", { name: "Copy" }));
    await within(dialog).findByRole("button", { name: "Copied" });
    expect(writeText).toHaveBeenCalledWith(link);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  test("when the clipboard refuses, the link is selected for copying by hand and not called copied", async () => {
    document.execCommand = vi.fn(() => false);
    const dialog = await openShare(() => Promise.reject(new Error("denied")));
    fireEvent.click(within(dialog).getByRole("button", { name: "Copy" }));
    await within(dialog).findByText(/press Ctrl\+C/);
    expect(within(dialog).queryByRole("button", { name: "Copied" })).not.toBeInTheDocument();
    expect(document.activeElement).toBe(within(dialog).getByRole("textbox", { name: "Share link" }));
  });
});

test("a new folder is made in the folder shown, with its trimmed name", async () => {
  show({ file_create_folder: () => ({ success: true }) });
  fireEvent.click(await screen.findByRole("row", { name: "music" }));
  fireEvent.click(await screen.findByRole("button", { name: /New Folder/ }));
  const field = screen.getByRole("textbox", { name: "Folder name" });
  fireEvent.change(field, { target: { value: " Été & co " } });
  fireEvent.keyDown(field, { key: "Enter" });
  await waitFor(() => expect(screen.queryByRole("textbox", { name: "Folder name" })).not.toBeInTheDocument());
  expect(mock!.calls.find((call) => call.name === "file_create_folder")?.args).toEqual({
    request: { folder_path: "/music", name: "Été & co" },
  });
  await act(async () => {});
  expect(useNoticeStore.getState().notices).toEqual([]);
});

test("properties show what the NAS gave, and a size it did not give as unavailable", async () => {
  show({
    file_get_info: ({ paths }) => ({
      success: true,
      data: { files: [{ path: paths[0], name: "song.mp3", isdir: false, additional: { owner: { user: "anna" } } }] },
    }),
  });
  fireEvent.click(await screen.findByRole("row", { name: "music" }));
  fireEvent.contextMenu(await screen.findByRole("row", { name: "song.mp3" }));
  fireEvent.click(screen.getByRole("menuitem", { name: "Properties" }));
  const dialog = await screen.findByRole("dialog", { name: "Properties" });
  const rows = within(dialog)
    .getAllByRole("row")
    .map((tableRow) => tableRow.textContent);
  expect(rows).toEqual(["Namesong.mp3", "Path/music/song.mp3", "TypeFile", "SizeUnavailable", "Owneranna"]);
  expect(mock!.calls.find((call) => call.name === "file_get_info")?.args).toEqual({ paths: ["/music/song.mp3"] });
});
