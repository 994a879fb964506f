import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { DiscoveredDevice, DiscoveryResult } from "./commands";
import { initialConnectionState, useConnectionStore, type NasConnection } from "./connectionStore";
import { ServerRack } from "./ServerRack";
import { resetSessionQueue } from "./sessionQueue";
import { FakeBackend, failure, makeAnswer, makeServer, settle } from "./testing/fakeBackend";

let backend: FakeBackend;
const store = () => useConnectionStore.getState();

beforeEach(() => {
  vi.useFakeTimers();
  resetSessionQueue();
  backend = new FakeBackend();
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  backend.restore();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function device(overrides: Partial<DiscoveredDevice> = {}): DiscoveredDevice {
  return {
    host: "10.9.9.5",
    port: 5001,
    protocol: "https",
    address: "https://10.9.9.5:5001",
    name: "Office",
    model: "DS923+",
    dsm_version: "DSM 7.2",
    ...overrides,
  };
}

function scanOf(devices: DiscoveredDevice[], subnets = ["10.9.9.0/24"]): DiscoveryResult {
  return { devices, scanned_subnets: subnets, elapsed_ms: 900 };
}

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    await settle();
  });
}

function renderRack(connections: NasConnection[] = [], extra: Partial<typeof initialConnectionState> = {}) {
  useConnectionStore.setState({ ...initialConnectionState, listState: "loaded", connections, ...extra });
  return render(<ServerRack />);
}

const dialog = () => screen.queryByRole("dialog");
const pressCtrlN = (extra: Partial<KeyboardEventInit> = {}) =>
  fireEvent.keyDown(window, { code: "KeyN", key: "n", ctrlKey: true, ...extra });

async function openManualForm() {
  fireEvent.click(screen.getByRole("button", { name: /Add Server/ }));
  await flush();
  fireEvent.click(screen.getByRole("button", { name: /Enter address manually/ }));
}

function fill(label: string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

describe("opening the dialog", () => {
  test("Ctrl+N opens it and scans, Ctrl+Shift+N does not, and Ctrl+N again starts over", async () => {
    renderRack();
    pressCtrlN({ shiftKey: true });
    expect(dialog()).toBeNull();

    pressCtrlN();
    expect(dialog()).not.toBeNull();
    await flush();
    expect(backend.mock.calls.filter((c) => c.name === "nas_discover")).toHaveLength(1);

    fireEvent.click(screen.getByRole("button", { name: /Enter address manually/ }));
    expect(screen.getByText("Connect to Server")).toBeInTheDocument();
    fireEvent.keyDown(window, { code: "KeyN", key: "n", metaKey: true });
    await flush();
    expect(screen.getByText("Discover Synology Servers")).toBeInTheDocument();
    expect(backend.mock.calls.filter((c) => c.name === "nas_discover")).toHaveLength(2);
  });

  test("a scan of an earlier opening never writes into a later one", async () => {
    const answers: Array<(result: DiscoveryResult) => void> = [];
    backend.discoverAnswer = () => new Promise((resolve) => answers.push(resolve));
    renderRack();

    pressCtrlN();
    await flush();
    pressCtrlN();
    await flush();
    expect(answers).toHaveLength(2);

    await act(async () => answers[1](scanOf([device({ name: "Later", address: "https://10.9.9.6:5001" })])));
    await act(async () => answers[0](scanOf([device({ name: "Earlier" })], ["10.1.1.0/24"])));
    await flush();
    expect(screen.getByText("Later")).toBeInTheDocument();
    expect(screen.queryByText("Earlier")).toBeNull();
    expect(screen.getByText("Scanned 10.9.9.0/24")).toBeInTheDocument();

    // Closed while scanning, then opened again: the old answer is dropped there too.
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: /Add Server/ }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: /Add Server/ }));
    await flush();
    await act(async () => answers[2](scanOf([device({ name: "Stale" })])));
    await flush();
    expect(screen.queryByText("Stale")).toBeNull();
    expect(screen.getByText("Looking for DSM on ports 5000 and 5001…")).toBeInTheDocument();
  });

  test.each([
    { name: "nothing found", answer: () => Promise.resolve(scanOf([])), shows: ["No Synology servers found", "Scan again"] },
    {
      name: "a failed scan",
      answer: () => Promise.reject("No active private local-network interface was found."),
      shows: ["Couldn’t scan this network", "No active private local-network interface was found.", "Try again"],
    },
    {
      name: "devices",
      answer: () => Promise.resolve(scanOf([device(), device({ name: "Attic", model: null, address: "http://10.9.9.8:5000", host: "10.9.9.8", port: 5000, protocol: "http" })])),
      shows: ["Office", "Attic", "Synology DSM server", "10.9.9.8:5000 · HTTP"],
    },
  ])("$name", async ({ answer, shows }) => {
    backend.discoverAnswer = answer;
    renderRack();
    pressCtrlN();
    await flush();
    for (const text of shows) expect(screen.getByText(text)).toBeInTheDocument();
  });
});

describe("Test and Connect", () => {
  test("picking a found device fills its address and shows its summary", async () => {
    backend.discoverAnswer = () => Promise.resolve(scanOf([device()]));
    backend.account("https://10.9.9.5:5001", makeAnswer({ host: "10.9.9.5" }));
    renderRack();
    pressCtrlN();
    await flush();
    fireEvent.click(screen.getByRole("button", { name: /Office/ }));

    expect(screen.queryByLabelText("Server Address")).toBeNull();
    expect(screen.getByText("DS923+ · 10.9.9.5:5001")).toBeInTheDocument();
    fill("Username", "admin");
    fireEvent.click(screen.getByRole("button", { name: "Test" }));
    expect(screen.getByRole("status")).toHaveTextContent("Fill all fields");
    expect(backend.logins).toEqual([]);

    fill("Password", "pw");
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(backend.logins[0].address).toBe("https://10.9.9.5:5001");
  });

  test("a two-step account asks for the code, and the device token of the answer is kept", async () => {
    backend.account("nas.example.com", (request) =>
      request.otp_code === "123456" ? makeAnswer({ host: "nas.example.com", did: "DID-2" }) : failure("2FA_REQUIRED", 403),
    );
    renderRack();
    await openManualForm();
    fill("Server Address", " nas.example.com ");
    fill("Username", " admin ");
    fill("Password", " pw ");
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();

    expect(screen.getByLabelText("2FA Code")).toHaveFocus();
    expect(screen.queryByRole("status")).toBeNull();
    expect(store().connections).toEqual([]);

    fill("2FA Code", "123456");
    fireEvent.submit(screen.getByLabelText("2FA Code").closest("form")!);
    await flush();
    expect(backend.logins.map((r) => r.otp_code)).toEqual([null, "123456"]);
    expect(backend.logins[1]).toMatchObject({ address: "nas.example.com", username: "admin", password: " pw ", device_id: null });
    expect(screen.getByRole("status")).toHaveTextContent("Connected!");
    expect(store().connections[0]).toMatchObject({ device_id: "DID-2", username: "admin", status: "online", name: "basement" });
    expect(store().activeNas?.id).toBe(store().connections[0].id);

    await flush(499);
    expect(dialog()).not.toBeNull();
    await flush(1);
    expect(dialog()).toBeNull();
  });

  test("a Test saves the server, names it from the address when the NAS gives no name, and leaves the active server", async () => {
    const active = makeServer({ id: "nas-a", status: "online" });
    backend.session = "https://10.9.9.1:5001";
    backend.account("https://10.9.9.1:5001", makeAnswer());
    backend.account("10.9.9.7", makeAnswer({ host: "10.9.9.7", hostname: null, model: null }));
    renderRack([active], { activeNas: active });
    await openManualForm();
    fill("Server Address", "10.9.9.7");
    fill("Username", "u");
    fill("Password", "p");
    fireEvent.click(screen.getByRole("button", { name: "Test" }));
    await flush();

    expect(screen.getByRole("status")).toHaveTextContent("✓ NAS verified");
    expect(store().connections.map((n) => [n.name, n.status])).toEqual([
      ["Basement", "online"],
      ["10", "online"],
    ]);
    expect(store().activeNas?.id).toBe("nas-a");
    expect(backend.session).toBe("https://10.9.9.1:5001");

    await flush(1199);
    expect(dialog()).not.toBeNull();
    await flush(1);
    expect(dialog()).toBeNull();
  });

  test("a refused login shows the backend's text in the status line", async () => {
    backend.account("10.9.9.7", failure("Account is disabled", 401));
    renderRack();
    await openManualForm();
    fill("Server Address", "10.9.9.7");
    fill("Username", "u");
    fill("Password", "p");
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(screen.getByRole("status")).toHaveClass("nas-login__status--error");
    expect(screen.getByRole("status")).toHaveTextContent("Account is disabled");
    expect(store().connections).toEqual([]);
  });
});

describe("cards", () => {
  const a = makeServer({ id: "nas-a", name: "Alpha" });
  const b = makeServer({ id: "nas-b", name: "Beta", host: "10.9.9.2", model: null });

  test("show status, model or Unknown, and the active mark", () => {
    renderRack([{ ...a, status: "online" }, b], { activeNas: a });
    const alpha = screen.getByRole("button", { name: "Alpha" });
    expect(alpha).toHaveClass("nas-sidebar__card--active");
    expect(alpha.querySelector(".nas-sidebar__card-status--online")).not.toBeNull();
    expect(within(screen.getByRole("button", { name: "Beta" })).getByText("Unknown")).toBeInTheDocument();
  });

  test("renaming: blank keeps the name, Escape leaves, Enter commits and the active server stays active", async () => {
    renderRack([a, b], { activeNas: a });
    const rename = () => fireEvent.click(within(screen.getByRole("button", { name: "Alpha" })).getByTitle("Rename"));

    rename();
    fill("Server name", "   ");
    fireEvent.keyDown(screen.getByLabelText("Server name"), { key: "Enter" });
    expect(store().connections.map((n) => n.name)).toEqual(["Alpha", "Beta"]);

    rename();
    fill("Server name", "Other");
    fireEvent.keyDown(screen.getByLabelText("Server name"), { key: "Escape" });
    expect(store().connections.map((n) => n.name)).toEqual(["Alpha", "Beta"]);

    rename();
    fill("Server name", "  Cellar ");
    fireEvent.keyDown(screen.getByLabelText("Server name"), { key: "Enter" });
    expect(store().connections.map((n) => [n.id, n.name])).toEqual([
      ["nas-b", "Beta"],
      ["nas-a", "Cellar"],
    ]);
    expect(store().activeNas).toMatchObject({ id: "nas-a", name: "Cellar" });
    await flush();
    expect(backend.saves).toHaveLength(2);

    fireEvent.click(within(screen.getByRole("button", { name: "Beta" })).getByTitle("Rename"));
    fill("Server name", "Attic");
    fireEvent.blur(screen.getByLabelText("Server name"));
    expect(store().connections.map((n) => n.name)).toEqual(["Cellar", "Attic"]);
    expect(backend.sessionCalls).toEqual([]);
  });

  test("the bin removes at once without connecting", async () => {
    renderRack([a, b], { activeNas: a });
    fireEvent.click(within(screen.getByRole("button", { name: "Alpha" })).getByTitle("Remove"));
    expect(store().connections.map((n) => n.id)).toEqual(["nas-b"]);
    expect(store().activeNas).toBeNull();
    await flush();
    expect(backend.logins).toEqual([]);
  });

  test("a click connects, and clicks while a connect runs do nothing", async () => {
    const release = backend.hold("https://10.9.9.1:5001");
    backend.account("https://10.9.9.1:5001", makeAnswer());
    renderRack([a, b]);
    fireEvent.click(screen.getByRole("button", { name: "Alpha" }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Beta" }));
    await flush();
    expect(backend.logins.map((r) => r.address)).toEqual(["https://10.9.9.1:5001"]);
    await act(async () => release());
    await flush();
    expect(store().activeNas?.id).toBe("nas-a");
  });
});

describe("an unreadable saved list", () => {
  test("the rack says so; starting a new list asks first", async () => {
    renderRack([], { listState: "unreadable", loadError: "Decryption failed (wrong key or corrupted data)" });
    expect(screen.getByRole("alert")).toHaveTextContent("Saved servers could not be read");
    expect(screen.getByRole("alert")).toHaveTextContent("Decryption failed (wrong key or corrupted data)");

    fireEvent.click(screen.getByRole("button", { name: "Start new list" }));
    await flush();
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Start new list" }));
    await flush(1000);
    expect(store().listState).toBe("loaded");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  test("the dialog refuses to add a server and sends nothing", async () => {
    renderRack([], { listState: "unreadable", loadError: "Data too short" });
    await openManualForm();
    fill("Server Address", "10.9.9.7");
    fill("Username", "u");
    fill("Password", "p");
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(screen.getByRole("status")).toHaveTextContent("Saved servers could not be read");
    expect(backend.logins).toEqual([]);
  });
});
