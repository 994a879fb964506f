import { describe, expect, test } from "vitest";
import { installArgs, installConfirmDialog, installReport, startStopReport, uninstallReport } from "./packageActions";

describe("start and stop", () => {
  test.each([
    ["done", { ok: true as const, reply: { success: true } }, true, null],
    [
      "refused",
      { ok: true as const, reply: { success: false, error: { code: 120 } } },
      true,
      ["Failed to stop package", "The NAS refused to stop Text Editor (error code 120: a parameter is not valid)."],
    ],
    [
      "no success member",
      { ok: true as const, reply: {} },
      true,
      ["Failed to stop package", "The NAS refused to stop Text Editor (no error code)."],
    ],
    ["failed", { ok: false as const, error: "Not connected" }, false, ["Failed to stop package", "Not connected"]],
    ["failed without text", { ok: false as const, error: "" }, false, ["Failed to stop package", "Unknown error"]],
  ])("%s", (_, outcome, reload, dialog) => {
    const report = startStopReport("stop", "Text Editor", outcome);
    expect(report.reload).toBe(reload);
    expect(report.dialog && [report.dialog.title, report.dialog.message]).toEqual(dialog);
    if (report.dialog) expect(report.dialog.variant).toBe("danger");
  });
});

describe("uninstall", () => {
  test.each([
    ["removed", { ok: true as const, reply: { success: true } }, "Uninstalled", "Text Editor has been successfully removed."],
    [
      "refused is never reported removed",
      { ok: true as const, reply: { success: false, error: { code: 105 } } },
      "Uninstall Failed",
      "The NAS refused to uninstall Text Editor (error code 105: this account has no permission; an administrator is needed).",
    ],
    ["failed", { ok: false as const, error: "Network error: timed out" }, "Uninstall Failed", "Network error: timed out"],
    ["failed without text", { ok: false as const, error: "" }, "Uninstall Failed", "Could not uninstall the package."],
  ])("%s", (_, outcome, title, message) => {
    const dialog = uninstallReport("Text Editor", outcome).dialog;
    expect([dialog?.title, dialog?.message]).toEqual([title, message]);
    expect(dialog?.showCancel).toBe(false);
  });
});

describe("install", () => {
  const entry = { id: "NoteStation", dname: "Note Station", desc: "Take notes", link: "https://x/y.spk", md5: "abc", size: 62914560 };

  test("the question and the arguments come from the catalogue entry", () => {
    expect(installConfirmDialog(entry)).toMatchObject({ title: "Install Note Station?", message: "Take notes", confirmText: "Install" });
    expect(installConfirmDialog({ id: "Bare" }).message).toBe("This package will be downloaded and installed on your NAS.");
    expect(installArgs(entry, "/volume2")).toEqual({
      id: "NoteStation",
      url: "https://x/y.spk",
      volume: "/volume2",
      size: 62914560,
      checksum: "abc",
    });
    expect(installArgs({ id: "Bare" }, "/volume1")).toEqual({ id: "Bare", url: "", volume: "/volume1", size: 0, checksum: "" });
  });

  test.each([
    ["installed", { ok: true as const, reply: { success: true, data: {} } }, true, "Installed!", "Note Station has been successfully installed."],
    [
      "untrusted",
      { ok: true as const, reply: { success: false, error: { code: 289 } } },
      false,
      "Installation Failed",
      'Error code: 289 (the package is not signed by a publisher the NAS trusts; Package Center\'s trust level setting decides which)\n\n{\n  "code": 289\n}',
    ],
    [
      "refused without error",
      { ok: true as const, reply: { success: false } },
      false,
      "Installation Failed",
      'Error code: unknown\n\n{\n  "success": false\n}',
    ],
    [
      "failed",
      { ok: false as const, error: "Download timed out or failed: no filename returned" },
      false,
      "Installation Failed",
      "Download timed out or failed: no filename returned",
    ],
    ["failed without text", { ok: false as const, error: "" }, false, "Installation Failed", "Could not install the package."],
  ])("%s", (_, outcome, reload, title, message) => {
    const report = installReport(entry, outcome);
    expect(report.reload).toBe(reload);
    expect([report.dialog?.title, report.dialog?.message]).toEqual([title, message]);
  });
});
