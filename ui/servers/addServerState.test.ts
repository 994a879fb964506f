import { describe, expect, test } from "vitest";
import {
  addServerReducer,
  afterLogin,
  connectCloseMs,
  fieldToCorrect,
  initialAddServerState,
  testCloseMs,
  type AddServerAction,
  type AddServerState,
} from "./addServerState";
import type { DialogLoginOutcome } from "./connectionStore";
import type { DiscoveredDevice } from "./commands";
import { makeAnswer, makeServer } from "./testing/fakeBackend";

const device: DiscoveredDevice = {
  host: "192.168.1.20",
  port: 5001,
  protocol: "https",
  address: "https://192.168.1.20:5001",
  name: "Basement",
  model: "DS920+",
  dsm_version: "DSM 7.2",
};
const pin = "AB:".repeat(31) + "AB";

const filled: AddServerState = {
  ...initialAddServerState,
  step: "credentials",
  address: "https://10.0.0.2:5001",
  username: "admin",
  password: "secret",
  status: "connecting",
  message: "Connecting...",
};

const run = (state: AddServerState, ...actions: AddServerAction[]) => actions.reduce(addServerReducer, state);

describe("the field to correct", () => {
  test.each<[string, Partial<AddServerState>, string | null]>([
    ["an empty address", { address: "" }, "address"],
    ["an empty user name", { username: "" }, "username"],
    ["an empty password", { password: "" }, "password"],
    ["an empty user name of a picked device", { address: device.address, username: "", selected: device }, "username"],
  ])("Fill all fields goes to %s", (_, change, field) => {
    const state = addServerReducer({ ...filled, status: "idle", ...change }, { type: "login-started", mode: "connect" });
    expect(state.message).toBe("Fill all fields");
    expect(state.focus?.field).toBe(field);
  });

  test("each failure asks again, so the same field takes the focus again", () => {
    const failed = { kind: "failed", message: "No such account or incorrect password", code: 400 } as const;
    const once = afterLogin(filled, "connect", failed);
    const twice = afterLogin(once, "connect", failed);
    expect(twice.focus).toEqual({ field: "password", serial: 2 });
  });

  test("a wrong two-step code goes to the code field while it is shown", () => {
    expect(fieldToCorrect({ ...filled, codeShown: true }, 404)).toBe("code");
    expect(fieldToCorrect({ ...filled, codeShown: false }, 404)).toBe("password");
  });
});

describe("what a finished login makes of the dialog", () => {
  const added: DialogLoginOutcome = { kind: "added", record: makeServer(), answer: makeAnswer({ model: "DS224+" }) };
  const cases: [string, "test" | "connect", DialogLoginOutcome, Partial<AddServerState>][] = [
    ["a connect closes soon", "connect", added, { status: "success", message: "Connected!", closeAfterMs: connectCloseMs }],
    ["a test names the model and closes later", "test", added, { status: "success", message: "✓ DS224+ verified", closeAfterMs: testCloseMs }],
    [
      "a test of a NAS that names no model",
      "test",
      { ...added, answer: makeAnswer({ model: null }) } as DialogLoginOutcome,
      { status: "success", message: "✓ NAS verified", closeAfterMs: testCloseMs },
    ],
    ["a two-step account shows the code field", "connect", { kind: "code-required" }, { codeShown: true, status: "idle", message: "", closeAfterMs: null }],
    [
      "a certificate is asked about, for the same kind of login",
      "test",
      { kind: "certificate", fingerprint: pin, changed: false },
      { certificate: { fingerprint: pin, changed: false }, certificateMode: "test", status: "idle", message: "" },
    ],
    [
      "a wrong password puts the focus in the password field",
      "connect",
      { kind: "failed", message: "No such account or incorrect password", code: 400 },
      { status: "error", message: "No such account or incorrect password", focus: { field: "password", serial: 1 } },
    ],
    [
      "a server that did not answer puts the focus in the typed address",
      "test",
      { kind: "failed", message: "Network error: Couldn't connect to server" },
      { status: "error", message: "Network error: Couldn't connect to server", focus: { field: "address", serial: 1 } },
    ],
    [
      "a disabled account puts the focus in the user name",
      "connect",
      { kind: "failed", message: "Account is disabled", code: 401 },
      { status: "error", message: "Account is disabled", focus: { field: "username", serial: 1 } },
    ],
  ];
  test.each(cases)("%s", (_, mode, outcome, expected) => {
    expect(afterLogin(filled, mode, outcome)).toEqual({ ...filled, ...expected });
  });
});

describe("the dialog's transitions", () => {
  const cases: [string, AddServerState, AddServerAction[], Partial<AddServerState>][] = [
    [
      "picking a device fills its address and opens the form",
      initialAddServerState,
      [{ type: "choose", device }],
      { step: "credentials", selected: device, address: device.address },
    ],
    ["typing an address by hand", initialAddServerState, [{ type: "choose", device: null }], { step: "credentials", selected: null, address: "" }],
    [
      "a login with a field missing goes nowhere",
      { ...filled, status: "idle", password: "" },
      [{ type: "login-started", mode: "connect" }],
      { status: "error", message: "Fill all fields" },
    ],
    [
      "a test says so and clears an earlier certificate question",
      { ...filled, status: "idle", certificate: { fingerprint: pin, changed: false } },
      [{ type: "login-started", mode: "test" }],
      { status: "testing", message: "Testing...", certificate: null },
    ],
    [
      "trust stays while the address stays",
      { ...filled, status: "idle", certificate: { fingerprint: pin, changed: false } },
      [{ type: "trust", fingerprint: pin }, { type: "field", field: "password", value: "other" }],
      { trusted: pin, password: "other" },
    ],
    [
      "a new address forgets the certificate and the trust",
      { ...filled, status: "idle" },
      [{ type: "trust", fingerprint: pin }, { type: "address", text: "https://10.0.0.3:5001" }],
      { trusted: null, certificate: null, address: "https://10.0.0.3:5001" },
    ],
    [
      "picking another device forgets the trust too",
      { ...filled, status: "idle", step: "discover", trusted: pin },
      [{ type: "choose", device }],
      { trusted: null, address: device.address, selected: device },
    ],
    [
      "going back keeps what was typed but hides the code",
      { ...filled, status: "error", message: "x", codeShown: true, code: "123456" },
      [{ type: "back" }],
      { step: "discover", status: "idle", message: "", codeShown: false, code: "123456" },
    ],
    [
      "a scan clears its last result and error",
      { ...initialAddServerState, scan: { scanning: false, devices: [device], subnets: ["10.0.0.0/24"], error: "x" } },
      [{ type: "scan-started" }],
      { scan: { scanning: true, devices: [], subnets: ["10.0.0.0/24"], error: "" } },
    ],
    [
      "a finished scan lists what it found",
      initialAddServerState,
      [{ type: "scan-started" }, { type: "scan-finished", result: { devices: [device], scanned_subnets: ["192.168.1.0/24"], elapsed_ms: 5 } }],
      { scan: { scanning: false, devices: [device], subnets: ["192.168.1.0/24"], error: "" } },
    ],
    [
      "a failed scan says why",
      initialAddServerState,
      [{ type: "scan-started" }, { type: "scan-failed", error: "No network" }],
      { scan: { scanning: false, devices: [], subnets: [], error: "No network" } },
    ],
    [
      "closing leaves the status idle",
      { ...filled, status: "success", closeAfterMs: connectCloseMs },
      [{ type: "closing" }],
      { status: "idle", closeAfterMs: null },
    ],
  ];
  test.each(cases)("%s", (_, start, actions, expected) => {
    expect(run(start, ...actions)).toMatchObject(expected);
  });
});
