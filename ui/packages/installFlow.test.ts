import { describe, expect, test } from "vitest";
import {
  idleInstall,
  installBusy,
  installFlow,
  installingId,
  progressFill,
  progressText,
  type InstallEvent,
  type InstallFlow,
  type InstallProgress,
} from "./installFlow";

const entry = { id: "NoteStation", dname: "Note Station" };
const report = { reload: true, dialog: null };
const progress = (overrides: Partial<InstallProgress> = {}): InstallProgress => ({
  id: "NoteStation",
  stage: "downloading",
  poll: 2,
  polls_max: 40,
  percent: 45,
  ...overrides,
});

function run(events: InstallEvent[], from: InstallFlow = idleInstall): InstallFlow {
  return events.reduce(installFlow, from);
}

describe("the install flow", () => {
  test.each<[string, InstallEvent[], InstallFlow["kind"]]>([
    ["asked", [{ type: "ask", entry }], "confirming"],
    ["cancelled", [{ type: "ask", entry }, { type: "answer", yes: false }], "idle"],
    ["confirmed", [{ type: "ask", entry }, { type: "answer", yes: true }], "installing"],
    ["settled", [{ type: "ask", entry }, { type: "answer", yes: true }, { type: "done", report }], "settled"],
    [
      "acknowledged",
      [{ type: "ask", entry }, { type: "answer", yes: true }, { type: "done", report }, { type: "acknowledge" }],
      "idle",
    ],
    ["a second ask while one runs", [{ type: "ask", entry }, { type: "answer", yes: true }, { type: "ask", entry: { id: "x" } }], "installing"],
    ["an answer nobody asked for", [{ type: "answer", yes: true }], "idle"],
    ["done while not installing", [{ type: "done", report }], "idle"],
  ])("%s", (_, events, kind) => {
    expect(run(events).kind).toBe(kind);
  });

  test("progress is kept for this package only", () => {
    const installing = run([{ type: "ask", entry }, { type: "answer", yes: true }]);
    const ours = installFlow(installing, { type: "progress", progress: progress() });
    expect(ours).toMatchObject({ kind: "installing", progress: { percent: 45 } });
    expect(installFlow(ours, { type: "progress", progress: progress({ id: "Other" }) })).toBe(ours);
    expect(installingId(ours)).toBe("NoteStation");
    expect(installBusy(ours)).toBe(true);
    expect(installBusy(idleInstall)).toBe(false);
  });
});

describe("progress", () => {
  test.each<[InstallProgress | null, string, number]>([
    [null, "Starting...", 0],
    [progress({ stage: "waiting" }), "Waiting for the NAS...", 0],
    [progress({ stage: "starting" }), "Starting download...", 0],
    [progress(), "Downloading 45%...", 45],
    [progress({ percent: null, poll: 10 }), "Downloading (check 10 of 40)...", 25],
    [progress({ percent: 130 }), "Downloading 130%...", 100],
    [progress({ stage: "installing" }), "Installing...", 100],
  ])("%j shows %j filled %d", (value, text, fill) => {
    expect(progressText(value)).toBe(text);
    expect(progressFill(value)).toBe(fill);
  });
});
