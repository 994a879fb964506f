import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { initialConnectionState, useConnectionStore, type NasConnection } from "./connectionStore";
import { useNoticeStore } from "../frame/notices/noticeStore";
import { olderStorageKey } from "./savedList";
import { serverAddress } from "./serverRecord";
import { resetSessionQueue } from "./sessionQueue";
import { FakeBackend, failure, makeAnswer, makeServer, settle } from "./testing/fakeBackend";

const store = () => useConnectionStore.getState();
let backend: FakeBackend;
let logs: unknown[][];
let warnings: unknown[][];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-04T05:06:07.089Z"));
  resetSessionQueue();
  useConnectionStore.setState({ ...initialConnectionState });
  backend = new FakeBackend();
  logs = [];
  warnings = [];
  vi.spyOn(console, "log").mockImplementation((...args: unknown[]) => void logs.push(args));
  vi.spyOn(console, "warn").mockImplementation((...args: unknown[]) => void warnings.push(args));
});

afterEach(() => {
  backend.restore();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A store whose list was read, as after a successful load, without the start-up check. */
function loadedWith(connections: NasConnection[], extra: Partial<typeof initialConnectionState> = {}) {
  useConnectionStore.setState({ ...initialConnectionState, listState: "loaded", connections, ...extra });
}

const a = makeServer({ id: "nas-a", name: "Alpha", host: "10.9.9.1" });
const b = makeServer({ id: "nas-b", name: "Beta", host: "10.9.9.2" });
const c = makeServer({ id: "nas-c", name: "Gamma", host: "10.9.9.3" });
const at = serverAddress;

describe("loadConnections", () => {
  test("statuses come back offline, no session id is kept, and the check follows 500 ms later", async () => {
    backend.stored = JSON.stringify([{ ...a, status: "online", sid: "SID-A" }, { ...b, status: "connecting" }]);
    backend.account(at(a), makeAnswer()).account(at(b), makeAnswer());
    await store().loadConnections();

    expect(store().listState).toBe("loaded");
    expect(store().connections.map((n) => n.status)).toEqual(["offline", "offline"]);
    expect(store().connections[0]).not.toHaveProperty("sid");
    expect(backend.logins).toHaveLength(0);

    await vi.advanceTimersByTimeAsync(499);
    expect(backend.logins).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await settle();
    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "logout", `login ${at(b)}`, "logout"]);
  });

  test("a first start checks nothing and says so", async () => {
    await store().loadConnections();
    await vi.advanceTimersByTimeAsync(500);
    await settle();
    expect(store().connections).toEqual([]);
    expect(logs).toEqual([
      ["[Orvane] Auto-checking 0 NAS connection(s)..."],
      ["[Orvane] Auto-check complete."],
    ]);
    expect(backend.sessionCalls).toEqual([]);
  });
});

describe("moving the older local-storage list", () => {
  const older = JSON.stringify([{ ...a, status: "online", sid: "OLD" }, b]);

  test.each([
    {
      name: "no stored list: the older list is moved and its key removed",
      stored: null,
      local: older,
      saveError: null,
      expectIds: ["nas-a", "nas-b"],
      expectSaved: true,
      keyKept: false,
    },
    {
      name: "an empty stored text counts as no list",
      stored: "",
      local: older,
      saveError: null,
      expectIds: ["nas-a", "nas-b"],
      expectSaved: true,
      keyKept: false,
    },
    {
      name: "a stored list wins and the older key is neither read nor removed",
      stored: JSON.stringify([c]),
      local: older,
      saveError: null,
      expectIds: ["nas-c"],
      expectSaved: false,
      keyKept: true,
    },
    {
      name: "a failed move keeps the key, so the list is not lost",
      stored: null,
      local: older,
      saveError: "Encryption error: disk",
      expectIds: ["nas-a", "nas-b"],
      expectSaved: false,
      keyKept: true,
    },
    {
      name: "nothing anywhere gives an empty list",
      stored: null,
      local: null,
      saveError: null,
      expectIds: [],
      expectSaved: false,
      keyKept: false,
    },
  ])("$name", async ({ stored, local, saveError, expectIds, expectSaved, keyKept }) => {
    backend.stored = stored;
    backend.saveError = saveError;
    if (local !== null) window.localStorage.setItem(olderStorageKey, local);

    await store().loadConnections();

    expect(store().listState).toBe("loaded");
    expect(store().connections.map((n) => n.id)).toEqual(expectIds);
    expect(store().connections.every((n) => n.status === "offline")).toBe(true);
    expect(backend.saves.length > 0).toBe(expectSaved);
    if (expectSaved) {
      expect(backend.saves[0]).not.toContain("sid");
      expect(backend.savedList().map((n) => n.id)).toEqual(expectIds);
    }
    expect(window.localStorage.getItem(olderStorageKey) !== null).toBe(keyKept);
  });

  test("the key is named after the local user", () => {
    expect(olderStorageKey).toBe("orvane_nas_local-desktop");
  });
});

describe("a saved list that cannot be read", () => {
  test.each([
    { name: "the secure store refuses", stored: null, loadError: "Decryption failed (wrong key or corrupted data)", local: null },
    { name: "the stored text is not an array", stored: '{"id":"x"}', loadError: null, local: null },
    { name: "the stored text is not JSON", stored: "[{", loadError: null, local: null },
    { name: "the older list is not an array", stored: null, loadError: null, local: '"nope"' },
  ])("$name: it is never saved over and changes wait", async ({ stored, loadError, local }) => {
    backend.stored = stored;
    backend.loadError = loadError;
    if (local !== null) window.localStorage.setItem(olderStorageKey, local);

    await store().loadConnections();
    expect(store().listState).toBe("unreadable");
    expect(store().loadError).not.toBe("");
    expect(warnings[0][0]).toBe("Failed to load connections:");

    expect(store().addConnection(a)).toBe(false);
    expect(store().removeConnection("nas-a")).toBe(false);
    const outcome = await store().loginFromDialog(
      { address: "10.9.9.1", username: "admin", password: "pw", code: "" },
      "connect",
    );
    expect(outcome.kind).toBe("failed");
    await vi.advanceTimersByTimeAsync(1000);
    await settle();

    expect(store().connections).toEqual([]);
    expect(backend.saves).toEqual([]);
    expect(backend.sessionCalls).toEqual([]);
    expect(window.localStorage.getItem(olderStorageKey)).toBe(local);
  });

  test("a retry that reads the list lifts the refusal and schedules the check", async () => {
    backend.loadError = "Decryption failed (wrong key or corrupted data)";
    await store().loadConnections();
    backend.loadError = null;
    backend.stored = JSON.stringify([a]);
    backend.account(at(a), makeAnswer());

    await store().loadConnections();
    expect(store().listState).toBe("loaded");
    await vi.advanceTimersByTimeAsync(500);
    await settle();
    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "logout"]);
  });

  test("starting a new list lets the next change replace the unreadable one", async () => {
    backend.loadError = "Data too short";
    await store().loadConnections();
    store().startNewList();
    expect(store().listState).toBe("loaded");
    expect(backend.saves).toEqual([]);

    expect(store().addConnection(b)).toBe(true);
    await settle();
    expect(backend.savedList().map((n) => n.id)).toEqual(["nas-b"]);
  });

  test("nothing is saved before the first load has answered", () => {
    expect(store().listState).toBe("pending");
    expect(store().addConnection(a)).toBe(false);
    expect(backend.saves).toEqual([]);
  });
});

describe("checkAllConnections", () => {
  test("goes through the list in order, skips records without password, and merges answers", async () => {
    const withToken = { ...a, device_id: "DID-OLD", model: "DS918+" };
    const noPassword = { ...b, password: "" };
    loadedWith([withToken, noPassword, c]);
    backend
      .account(at(a), makeAnswer({ model: null, dsm_version: "DSM 7.2.1", is_admin: false, did: null }))
      .account(at(c), failure("No such account or incorrect password", 400));

    await store().checkAllConnections();

    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "logout", `login ${at(c)}`]);
    expect(backend.logins[0]).toEqual({
      address: "https://10.9.9.1:5001",
      username: "admin",
      password: "secret",
      otp_code: null,
      device_id: "DID-OLD",
    });
    const [first, second, third] = store().connections;
    expect(first).toMatchObject({ status: "online", model: "DS918+", dsm_version: "DSM 7.2.1", is_admin: false, device_id: "DID-OLD" });
    expect(second.status).toBe("offline");
    expect(third.status).toBe("offline");
    expect(backend.saves).toHaveLength(1);
    expect(backend.savedList()[0].status).toBe("online");
    expect(store().activeNas).toBeNull();
    expect(logs).toContainEqual(["[Orvane] Skipping Beta: no host or password stored"]);
    expect(logs).toContainEqual(["[Orvane] Checking Alpha (https://10.9.9.1:5001)...", "with device token"]);
    expect(warnings).toContainEqual([
      "[Orvane] ❌ Gamma login failed:",
      "No such account or incorrect password",
      "(code: 400)",
    ]);
  });

  test("a new device token is kept; a record added during the check is not checked; a removed one is not brought back", async () => {
    loadedWith([a, b]);
    const releaseA = backend.hold(at(a));
    backend.account(at(a), makeAnswer({ did: "DID-NEW" })).account(at(b), makeAnswer());

    const run = store().checkAllConnections();
    await settle();
    expect(store().connections[0].status).toBe("connecting");
    store().addConnection(c);
    store().removeConnection("nas-a");
    releaseA();
    await run;

    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "logout", `login ${at(b)}`, "logout"]);
    expect(store().connections.map((n) => n.id)).toEqual(["nas-b", "nas-c"]);
    expect(backend.savedList().map((n) => n.id)).toEqual(["nas-b", "nas-c"]);

    loadedWith([a]);
    backend.account(at(a), makeAnswer({ did: "DID-NEW" }));
    await store().checkAllConnections();
    expect(store().connections[0].device_id).toBe("DID-NEW");
  });

  test("while the window is hidden no server is checked; the check goes on once it is shown", async () => {
    let state: DocumentVisibilityState = "hidden";
    const visibility = vi.spyOn(document, "visibilityState", "get").mockImplementation(() => state);
    try {
      loadedWith([a, b]);
      backend.account(at(a), makeAnswer()).account(at(b), makeAnswer());
      const run = store().checkAllConnections();
      await settle();
      expect(backend.sessionCalls).toEqual([]);
      state = "visible";
      document.dispatchEvent(new Event("visibilitychange"));
      await run;
      expect(store().connections.map((n) => n.status)).toEqual(["online", "online"]);
    } finally {
      visibility.mockRestore();
    }
  });

  test("a rejected login marks the record offline and the check goes on", async () => {
    loadedWith([a, b]);
    backend.account(at(a), new Error("Network error: reset")).account(at(b), makeAnswer());
    await store().checkAllConnections();
    expect(store().connections.map((n) => n.status)).toEqual(["offline", "online"]);
    expect(warnings).toContainEqual(["[Orvane] ❌ Alpha connection error:", "Network error: reset"]);
  });
});

describe("connectToNas", () => {
  test.each([
    { name: "unknown id", id: "nas-x", servers: [a], answer: makeAnswer(), result: false, calls: 0 },
    { name: "no password", id: "nas-a", servers: [{ ...a, password: "" }], answer: makeAnswer(), result: false, calls: 0 },
    { name: "refused", id: "nas-a", servers: [a], answer: failure("2FA_REQUIRED", 403), result: false, calls: 1 },
    { name: "rejected", id: "nas-a", servers: [a], answer: new Error("Network error: down"), result: false, calls: 1 },
    { name: "success", id: "nas-a", servers: [a], answer: makeAnswer({ did: "DID-1", serial: "NEW" }), result: true, calls: 1 },
  ])("$name", async ({ id, servers, answer, result, calls }) => {
    const before = makeServer({ id: "nas-prev", host: "10.9.9.9", status: "online" });
    loadedWith([...servers, before], { activeNas: before });
    backend.session = at(before);
    backend.account(at(a), answer);

    await expect(store().connectToNas(id)).resolves.toBe(result);

    expect(backend.logins).toHaveLength(calls);
    expect(store().isConnecting).toBe(false);
    const record = store().connections.find((n) => n.id === "nas-a")!;
    if (result) {
      expect(store().activeNas).toEqual(record);
      expect(record).toMatchObject({ status: "online", device_id: "DID-1", serial: "SERIAL1" });
      expect(backend.savedList().find((n) => n.id === "nas-a")?.device_id).toBe("DID-1");
      expect(backend.session).toBe(at(a));
    } else {
      expect(store().activeNas).toBe(before);
      expect(record.status).toBe("offline");
      expect(backend.saves).toEqual([]);
      expect(backend.session).toBe(at(before));
    }
  });

  test.each([
    ["a NAS that does not answer", new Error("Network error: Couldn't connect to server"), "Network error: Couldn't connect to server"],
    ["a wrong password", failure("No such account or incorrect password", 400), "No such account or incorrect password"],
  ])("a failed connect says why, on the card and in a notice: %s", async (_, answer, reason) => {
    useNoticeStore.getState().reset();
    loadedWith([a]);
    backend.account(at(a), answer);
    await store().connectToNas("nas-a");
    expect(store().connectFailure).toEqual({ id: "nas-a", reason });
    expect(useNoticeStore.getState().notices.map((n) => [n.kind, n.text])).toEqual([
      ["error", `Couldn't connect to Alpha: ${reason}`],
    ]);
    // The next connect starts without the old reason.
    backend.account(at(a), makeAnswer());
    await store().connectToNas("nas-a");
    expect(store().connectFailure).toBeNull();
  });

  test("the store is connecting while the login runs, and the card says so", async () => {
    loadedWith([a]);
    const release = backend.hold(at(a));
    backend.account(at(a), makeAnswer());
    const run = store().connectToNas("nas-a");
    expect(store().isConnecting).toBe(true);
    expect(store().connections[0].status).toBe("connecting");
    release();
    await run;
    expect(store().isConnecting).toBe(false);
  });
});

describe("addConnection and removeConnection", () => {
  test("adding an id already in the list replaces it at the end with a new time", async () => {
    loadedWith([a, b]);
    store().addConnection({ ...a, name: "Renamed", sid: "leak" } as NasConnection);
    expect(store().connections.map((n) => n.name)).toEqual(["Beta", "Renamed"]);
    expect(store().connections[1].updatedAt).toBe("2026-03-04T05:06:07.089Z");
    await settle();
    const saved = backend.saves[0];
    expect(saved).not.toContain("sid");
    expect(saved).not.toContain("device_id");
  });

  test("removing the active server leaves none active and sends no logout", async () => {
    loadedWith([a, b], { activeNas: a });
    store().removeConnection("nas-a");
    expect(store().activeNas).toBeNull();
    expect(store().connections.map((n) => n.id)).toEqual(["nas-b"]);
    await settle();
    expect(backend.sessionCalls).toEqual([]);
    expect(backend.savedList().map((n) => n.id)).toEqual(["nas-b"]);
  });

  test("a failed save is only logged", async () => {
    loadedWith([]);
    backend.saveError = "Encryption error: full";
    store().addConnection(a);
    await settle();
    expect(store().connections).toHaveLength(1);
    expect(warnings).toContainEqual(["Failed to save encrypted:", "Encryption error: full"]);
  });
});

describe("one backend session", () => {
  test("a connect during the check waits for the check's logout, and the check stops there", async () => {
    loadedWith([a, b, c]);
    const releaseA = backend.hold(at(a));
    backend.account(at(a), makeAnswer()).account(at(b), makeAnswer()).account(at(c), makeAnswer());

    const check = store().checkAllConnections();
    await settle();
    const connect = store().connectToNas("nas-b");
    await settle();
    expect(backend.sessionCalls).toEqual([`login ${at(a)}`]);

    releaseA();
    await Promise.all([check, connect]);
    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "logout", `login ${at(b)}`]);
    expect(store().activeNas?.id).toBe("nas-b");
    expect(backend.session).toBe(at(b));
    expect(store().connections[2].status).toBe("offline");
    expect(backend.mostInFlight).toBe(1);
  });

  test("a connect before the check starts means the check logs in nowhere", async () => {
    backend.stored = JSON.stringify([a, b]);
    backend.account(at(a), makeAnswer()).account(at(b), makeAnswer());
    await store().loadConnections();
    await store().connectToNas("nas-b");
    await vi.advanceTimersByTimeAsync(500);
    await settle();
    expect(backend.sessionCalls).toEqual([`login ${at(b)}`]);
    expect(backend.session).toBe(at(b));
  });

  test("a dialog Connect during the check stops it too", async () => {
    loadedWith([a, b]);
    const releaseA = backend.hold(at(a));
    backend.account(at(a), makeAnswer()).account(at(b), makeAnswer());
    backend.account("10.9.9.7", makeAnswer({ host: "10.9.9.7", hostname: "new-nas" }));

    const check = store().checkAllConnections();
    await settle();
    const dialog = store().loginFromDialog({ address: " 10.9.9.7 ", username: "admin", password: "pw", code: "" }, "connect");
    releaseA();
    await Promise.all([check, dialog]);

    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "logout", "login 10.9.9.7"]);
    expect(store().activeNas?.name).toBe("new-nas");
    expect(backend.session).toBe("10.9.9.7");
  });

  test("a Test while a server is active puts that server's session back", async () => {
    loadedWith([a], { activeNas: { ...a, status: "online" } });
    backend.session = at(a);
    backend.account(at(a), makeAnswer());
    backend.account("10.9.9.7", makeAnswer({ host: "10.9.9.7", hostname: "tested" }));

    const outcome = await store().loginFromDialog({ address: "10.9.9.7", username: "u", password: "p", code: "" }, "test");
    expect(outcome.kind).toBe("added");
    await settle();

    expect(backend.sessionCalls).toEqual(["login 10.9.9.7", `login ${at(a)}`]);
    expect(backend.session).toBe(at(a));
    expect(store().activeNas?.id).toBe("nas-a");
    expect(store().connections.map((n) => [n.name, n.status])).toEqual([
      ["Alpha", "offline"],
      ["tested", "online"],
    ]);
  });

  test("a Test without an active server ends its own session", async () => {
    loadedWith([]);
    backend.account("10.9.9.7", makeAnswer());
    await store().loginFromDialog({ address: "10.9.9.7", username: "u", password: "p", code: "" }, "test");
    await settle();
    expect(backend.sessionCalls).toEqual(["login 10.9.9.7", "logout"]);
    expect(backend.session).toBeNull();
  });

  test("when the active server cannot be logged in again, it stops being active", async () => {
    loadedWith([a], { activeNas: a });
    backend.session = at(a);
    backend.account(at(a), failure("Account is disabled", 401));
    backend.account("10.9.9.7", makeAnswer());
    await store().loginFromDialog({ address: "10.9.9.7", username: "u", password: "p", code: "" }, "test");
    await settle();
    expect(backend.sessionCalls).toEqual(["login 10.9.9.7", `login ${at(a)}`, "logout"]);
    expect(backend.session).toBeNull();
    expect(store().activeNas).toBeNull();
  });

  test("a failed Test leaves the active session alone", async () => {
    loadedWith([a], { activeNas: a });
    backend.session = at(a);
    backend.account("10.9.9.7", failure("2FA_REQUIRED", 403));
    const outcome = await store().loginFromDialog({ address: "10.9.9.7", username: "u", password: "p", code: "" }, "test");
    expect(outcome.kind).toBe("code-required");
    await settle();
    expect(backend.sessionCalls).toEqual(["login 10.9.9.7"]);
    expect(backend.session).toBe(at(a));
  });

  test("a Test during a connect waits for it and then restores the newly active server", async () => {
    loadedWith([a]);
    const releaseA = backend.hold(at(a));
    backend.account(at(a), makeAnswer());
    backend.account("10.9.9.7", makeAnswer());

    const connect = store().connectToNas("nas-a");
    const tested = store().loginFromDialog({ address: "10.9.9.7", username: "u", password: "p", code: "" }, "test");
    await settle();
    expect(backend.sessionCalls).toEqual([`login ${at(a)}`]);
    releaseA();
    await Promise.all([connect, tested]);
    await settle();

    expect(backend.sessionCalls).toEqual([`login ${at(a)}`, "login 10.9.9.7", `login ${at(a)}`]);
    expect(backend.session).toBe(at(a));
    expect(store().activeNas?.id).toBe("nas-a");
    expect(backend.mostInFlight).toBe(1);
  });
});
