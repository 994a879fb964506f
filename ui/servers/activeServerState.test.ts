import { afterEach, describe, expect, test } from "vitest";
import { invoke, mockInvoke } from "../frame/commands";
import { makeNas } from "../frame/testing/renderFrame";
import { connectFailureText, noAnswerReason, reportFromCall } from "./activeServerState";
import { useConnectionStore } from "./connectionStore";

const nothing = { dsm: null, utilization: null, storage: null, packages: null };

describe("what a call tells about the active server", () => {
  test.each([
    ["an answered NAS command", "package_list_installed", { ok: true, value: { success: true } }, { answered: true }],
    ["a refusal the NAS answered", "user_list", { ok: true, value: { success: false, error: { code: 105 } } }, { answered: true }],
    ["a time-out", "nas_get_logs", { ok: false, error: "Network error: Timeout was reached" }, { answered: false, reason: "Network error: Timeout was reached" }],
    ["no session", "docker_list", { ok: false, error: "Not connected" }, { answered: false, reason: "Not connected" }],
    ["system information in which every request failed", "nas_get_system_info", { ok: true, value: nothing }, { answered: false, reason: noAnswerReason }],
    ["system information with one part", "nas_get_system_info", { ok: true, value: { ...nothing, dsm: {} } }, { answered: true }],
    ["a failure the NAS's answer caused", "nas_get_logs", { ok: false, error: "JSON parse error: x" }, null],
    ["a login, which may be of another server", "nas_login", { ok: false, error: "Network error: x" }, null],
    ["a logout", "nas_logout", { ok: true, value: null }, null],
    ["the scan", "nas_discover", { ok: false, error: "Network error: x" }, null],
    ["the secure store", "secure_save", { ok: true, value: null }, null],
    ["a window operation", "window:minimize", { ok: true, value: null }, null],
  ] as const)("%s", (_, name, outcome, expected) => {
    expect(reportFromCall(name, outcome)).toEqual(expected);
  });

  test.each([
    ["", "the server did not accept the login"],
    ["2FA_REQUIRED", "it asks for a two-step code; add it again from Add Server"],
    ["Network error: Couldn't connect to server", "Network error: Couldn't connect to server"],
  ])("a failed connect's reason for %j", (error, text) => {
    expect(connectFailureText(error)).toBe(text);
  });
});

describe("one state for the active server", () => {
  let restore = () => {};
  afterEach(() => {
    restore();
    useConnectionStore.getState().reset();
  });

  test("failing and answering calls turn the active server and its card offline and online", async () => {
    const active = makeNas({ id: "a", status: "online" });
    useConnectionStore.setState({ activeNas: active, connections: [active, makeNas({ id: "b", status: "online" })] });
    let stalled = true;
    restore = mockInvoke({
      nas_get_logs: () => (stalled ? Promise.reject("Network error: Timeout was reached") : { success: true }),
    }).restore;

    await expect(invoke("nas_get_logs", { offset: 0, limit: 1, logtype: "" })).rejects.toBe("Network error: Timeout was reached");
    let state = useConnectionStore.getState();
    expect(state.activeNas?.status).toBe("offline");
    expect(state.activeTrouble).toBe("Network error: Timeout was reached");
    expect(state.connections.map((nas) => nas.status)).toEqual(["offline", "online"]);

    stalled = false;
    await invoke("nas_get_logs", { offset: 0, limit: 1, logtype: "" });
    state = useConnectionStore.getState();
    expect(state.activeNas?.status).toBe("online");
    expect(state.activeTrouble).toBeNull();
    expect(state.connections.map((nas) => nas.status)).toEqual(["online", "online"]);
  });

  test("without an active server, or while a connect runs, nothing changes", () => {
    const saved = makeNas({ id: "a", status: "offline" });
    useConnectionStore.setState({ activeNas: null, connections: [saved] });
    useConnectionStore.getState().noteActiveServer({ answered: true });
    expect(useConnectionStore.getState().connections[0].status).toBe("offline");

    useConnectionStore.setState({ activeNas: makeNas({ id: "a" }), isConnecting: true });
    useConnectionStore.getState().noteActiveServer({ answered: false, reason: "x" });
    expect(useConnectionStore.getState().activeTrouble).toBeNull();
  });
});
