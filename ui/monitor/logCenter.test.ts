import { describe, expect, test } from "vitest";
import {
  connectionDetail,
  countLevels,
  initialLogCenterState,
  levelBadge,
  loadEnded,
  loadStarted,
  readConnection,
  readLogEntry,
  refusalOf,
  type LogCenterState,
} from "./logCenter";

const epoch = (seconds: number) => `epoch ${seconds}`;

describe("log rows", () => {
  test.each([
    ["WARNING", "log-badge--warn", "Warning", "warn"],
    ["warn", "log-badge--warn", "Warning", "warn"],
    ["err", "log-badge--error", "Error", "error"],
    ["error", "log-badge--error", "Error", "error"],
    ["critical", "log-badge--error", "Critical", "error"],
    ["crit-err", "log-badge--error", "Error", "error"],
    ["info", "log-badge--info", "Info", "info"],
    ["notice", "log-badge--info", "Info", "info"],
  ])("level %s is %s %s, counted as %s", (level, className, label, counter) => {
    expect(levelBadge(level)).toEqual({ className, label, counter });
  });

  test.each([
    ["the first names", { level: "err", time: "2024/05/01 12:00:00", user: "ann", descr: "one" }, ["err", "2024/05/01 12:00:00", "ann", "one"]],
    ["the second names", { log_level: "WARN", timestamp: 1_700_000_000, username: "bob", msg: "two" }, ["warn", "1700000000", "bob", "two"]],
    ["the third names", { severity: "Crit", date: "yesterday", who: "cyd", event: "three" }, ["crit", "yesterday", "cyd", "three"]],
    ["the last event names", { message: "four" }, ["info", "", "", "four"]],
    ["desc", { desc: "five", level: "" }, ["info", "", "", "five"]],
    ["empty, 0 and false count as absent", { level: 0, time: "", user: false, who: "dan", descr: "", msg: "six" }, ["info", "", "dan", "six"]],
    ["the epoch when no time text", { time_epoch: 1_700_000_000 }, ["info", "epoch 1700000000", "", ""]],
    ["ut after time_epoch", { time_epoch: 0, ut: "1700000001" }, ["info", "epoch 1700000001", "", ""]],
    ["no time at all", { time_epoch: -5 }, ["info", "", "", ""]],
    ["no object", null, ["info", "", "", ""]],
  ])("%s", (_, row, [level, time, user, event]) => {
    expect(readLogEntry(row, epoch)).toMatchObject({ level, time, user, event });
  });

  test("the counters cover the rows fetched", () => {
    const rows = ["info", "warning", "err", "critical", "notice", "warn"].map((level) => readLogEntry({ level }));
    expect(countLevels(rows)).toEqual({ info: 2, warn: 2, error: 2 });
  });
});

describe("connection rows", () => {
  test.each([
    [{ who: "maria", from: "192.168.1.31", time: "2024/05/01 10:00:00", type: "SMB" }, { user: "maria", initial: "M", from: "192.168.1.31", time: "2024/05/01 10:00:00", type: "SMB" }, "192.168.1.31 · SMB"],
    [{ user: "jonas", ip: "10.8.0.6", timestamp: 5 }, { user: "jonas", initial: "J", from: "10.8.0.6", time: "5", type: "" }, "10.8.0.6"],
    [{ username: "eve", ipaddr: "::1", type: "DSM" }, { user: "eve", initial: "E", from: "::1", time: "", type: "DSM" }, "::1 · DSM"],
    [{ type: "FTP" }, { user: "Unknown", initial: "U", from: "", time: "", type: "FTP" }, "FTP"],
  ])("%j", (row, expected, detail) => {
    const read = readConnection(row);
    expect(read).toEqual(expected);
    expect(connectionDetail(read)).toBe(detail);
  });
});

function logsReply(rows: unknown[], extra: Record<string, unknown> = {}) {
  return { success: true, data: { items: rows, ...extra } };
}

describe("one load", () => {
  const connections = { success: true, data: { items: [{ who: "a" }], total: 1 } };

  test.each([
    ["items with the NAS's total", { success: true, data: { items: [{}, {}], total: 250 } }, 2, 250],
    ["logs", { success: true, data: { logs: [{}] } }, 1, 1],
    ["result", { success: true, data: { result: [{}, {}, {}] } }, 3, 3],
    ["data inside data", { success: true, data: { data: [{}], total: "7" } }, 1, 7],
    ["no list", { success: true, data: { total: null } }, 0, 0],
    ["rows that are no list", { success: true, data: { items: "x" } }, 0, 0],
  ])("log rows from %s", (_, reply, rows, total) => {
    const state = loadEnded(initialLogCenterState, { kind: "answered", logs: reply, connections });
    expect(state.logs).toHaveLength(rows);
    expect(state.logTotal).toBe(total);
    expect(state.logsLoaded).toBe(true);
    expect(state.connectionTotal).toBe(1);
    expect(state.rawLogs).toBe(reply);
    expect(state.loading).toBe(false);
  });

  test("a refusal keeps the rows and says why; the raw reply is kept for the debug block", () => {
    const loaded = loadEnded(initialLogCenterState, { kind: "answered", logs: logsReply([{}, {}], { total: 2 }), connections });
    const refused = { success: false, error: { code: 105 } };
    const state = loadEnded(loadStarted(loaded), { kind: "answered", logs: refused, connections: refused });
    expect(state.logs).toHaveLength(2);
    expect(state.logTotal).toBe(2);
    expect(state.connections).toHaveLength(1);
    expect(state.rawLogs).toBe(refused);
    expect(state.logsRefused).toBe("The NAS refused to list its logs (error 105: this account may not read it; it needs an administrator).");
    expect(state.connectionsRefused).toMatch(/^The NAS refused to list its connections \(error 105/);
  });

  test("a failed command changes neither list and says so", () => {
    const loaded = loadEnded(initialLogCenterState, { kind: "answered", logs: logsReply([{}]), connections });
    const failed = loadEnded(loadStarted(loaded), { kind: "failed", error: "Not connected" });
    expect(failed).toEqual({ ...loaded, error: "Not connected" });
    const first: LogCenterState = loadEnded(initialLogCenterState, { kind: "failed", error: "" });
    expect(first.error).toBe("The logs could not be loaded.");
    expect(first.logsLoaded).toBe(false);
    expect(first.loading).toBe(false);
  });

  test.each([
    [{ success: true, data: {} }, null],
    [{ success: false, error: { code: 1055 } }, "The NAS refused to list its logs (error 1055)."],
    [{ success: false }, "The NAS did not list its logs."],
    ["not an object", "The NAS did not list its logs."],
  ])("refusalOf(%j)", (reply, expected) => {
    expect(refusalOf(reply, "its logs")).toBe(expected);
  });
});
