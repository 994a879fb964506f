import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { renderFrame } from "../frame/testing/renderFrame";
import { PackagesScreen } from "./PackagesScreen";
import type { InstalledPackage, PackageActionReply } from "./packageTypes";

function installed(id: string, running: boolean, path = `/volume2/@appstore/${id}`): InstalledPackage {
  const status = running ? "running" : "stop";
  return {
    id,
    dname: id.replace(/([a-z])([A-Z])/g, "$1 $2"),
    version: "1.0",
    status,
    additional: { status, startable: true, ctl_uninstall: true, installed_info: { path } },
  };
}

const catalogue = {
  success: true,
  data: {
    packages: [
      { id: "TextEditor", dname: "Text Editor", desc: "Edit text", category: "Productivity", version: "3.1" },
      { id: "NoteStation", dname: "Note Station", desc: "Take notes", category: "Productivity", link: "https://x/n.spk", md5: "abc", size: 42 },
      { id: "ChatServer", dname: "Chat Server", beta: true },
    ],
  },
};

let mock: InvokeMock | null = null;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  mock?.restore();
  mock = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function show(handlers: CommandHandlers) {
  mock = mockInvoke({ package_list_server: () => catalogue, ...handlers });
  return renderFrame(<PackagesScreen />, { route: "/app/packages" });
}

async function answerDialog(label: string) {
  fireEvent.click(within(screen.getByRole("alertdialog")).getByText(label));
  await settle(300);
}

const callsOf = (name: string) => mock?.calls.filter((call) => call.name === name) ?? [];

describe("the Packages screen", () => {
  test("lists running and stopped packages with their counts", async () => {
    show({ package_list_installed: () => ({ success: true, data: { packages: [installed("TextEditor", true), installed("AudioStation", false)] } }) });
    await settle();
    expect(screen.getByText("Running (1)")).toBeInTheDocument();
    expect(screen.getByText("Stopped (1)")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Search packages"), { target: { value: "zzz" } });
    expect(screen.getByText("No packages match your search")).toBeInTheDocument();
  });

  test("a refused list is an error, not an empty NAS", async () => {
    show({ package_list_installed: () => ({ success: false, error: { code: 105 } }) });
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("The NAS refused the list of installed packages (error code 105");
    expect(screen.queryByText("No packages installed")).not.toBeInTheDocument();
  });

  test("a refused uninstall is reported as failed, never as removed", async () => {
    show({
      package_list_installed: () => ({ success: true, data: { packages: [installed("TextEditor", true)] } }),
      package_uninstall: () => ({ success: false, error: { code: 105 } }),
    });
    await settle();
    fireEvent.click(screen.getByLabelText("Uninstall Text Editor"));
    await settle();
    await answerDialog("Uninstall");
    await settle(2_000);
    const dialog = screen.getByRole("alertdialog");
    expect(dialog).toHaveTextContent("Uninstall Failed");
    expect(dialog).toHaveTextContent("The NAS refused to uninstall Text Editor (error code 105");
    expect(screen.queryByText(/successfully removed/)).not.toBeInTheDocument();
    expect(callsOf("package_uninstall")[0].args).toEqual({ id: "TextEditor" });
  });

  test("stop is sent for a running package and the list is read again", async () => {
    show({
      package_list_installed: () => ({ success: true, data: { packages: [installed("TextEditor", true)] } }),
      package_stop: () => ({ success: true }),
    });
    await settle();
    fireEvent.click(screen.getByLabelText("Stop Text Editor"));
    await settle();
    expect(callsOf("package_stop")[0].args).toEqual({ id: "TextEditor" });
    expect(callsOf("package_list_installed")).toHaveLength(1);
    await settle(1_500);
    expect(callsOf("package_list_installed")).toHaveLength(2);
    expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument();
  });

  test("installs a catalogue entry on the volume the installed packages live on", async () => {
    let resolveInstall!: (reply: PackageActionReply) => void;
    show({
      package_list_installed: () => ({ success: true, data: { packages: [installed("TextEditor", true)] } }),
      package_install: () => new Promise((resolve) => (resolveInstall = resolve)),
    });
    await settle();
    fireEvent.click(screen.getByRole("tab", { name: /All Packages/ }));
    expect(screen.queryByText("Chat Server")).not.toBeInTheDocument();
    const editor = screen.getByText("Text Editor").closest(".server-card") as HTMLElement;
    expect(within(editor).getByText("Installed")).toBeInTheDocument();
    const notes = screen.getByText("Note Station").closest(".server-card") as HTMLElement;
    fireEvent.click(within(notes).getByText("Install"));
    await settle();
    expect(screen.getByRole("alertdialog")).toHaveTextContent("Install Note Station?");
    await answerDialog("Install");
    expect(callsOf("package_install")[0].args).toEqual({
      id: "NoteStation",
      url: "https://x/n.spk",
      volume: "/volume2",
      size: 42,
      checksum: "abc",
    });
    expect(within(notes).getByText("Installing...")).toBeInTheDocument();
    expect(within(notes).getByRole("status")).toBeInTheDocument();
    resolveInstall({ success: false, error: { code: 289 } });
    await settle();
    expect(screen.getByRole("alertdialog")).toHaveTextContent("Installation Failed");
    expect(screen.getByRole("alertdialog")).toHaveTextContent("Error code: 289 (the package is not signed");
    await answerDialog("OK");
    expect(within(notes).getByText("Install")).toBeInTheDocument();
  });
});
