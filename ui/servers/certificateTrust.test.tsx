import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { initialConnectionState, useConnectionStore, type NasConnection } from "./connectionStore";
import { ServerRack } from "./ServerRack";
import { serverAddress } from "./serverRecord";
import { resetSessionQueue } from "./sessionQueue";
import { FakeBackend, failure, makeAnswer, makeServer, settle } from "./testing/fakeBackend";

// Trust on first use as the UI sees it: the backend refuses an unknown certificate before the
// password goes out and answers its fingerprint; the UI asks, saves the pin and sends it back.

const oldPin = "AA:".repeat(31) + "AA";
const newPin = "BB:".repeat(31) + "BB";
const store = () => useConnectionStore.getState();
let backend: FakeBackend;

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

function refused(fingerprint: string, changed: boolean) {
  return {
    ...failure(changed ? "Certificate changed: it does not match the trusted certificate" : "Certificate not trusted"),
    cert_fingerprint: fingerprint,
  };
}

/** A NAS whose certificate is `current`: a login with another pin is refused with it. */
function nasWithCertificate(current: string) {
  return (request: { cert_fingerprint?: string | null }) =>
    request.cert_fingerprint === current
      ? makeAnswer({ cert_fingerprint: current })
      : refused(current, Boolean(request.cert_fingerprint));
}

function loadedWith(connections: NasConnection[]) {
  useConnectionStore.setState({ ...initialConnectionState, listState: "loaded", connections });
}

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    await settle();
  });
}

describe("the connection store", () => {
  const pinned = makeServer({ id: "nas-p", name: "Pinned", host: "10.9.9.7", cert_fingerprint: oldPin });

  test.each([
    ["a pinned record sends its pin", pinned, oldPin],
    ["a record saved before pins existed logs in as a first use", makeServer(), undefined],
  ])("%s", async (_name, nas, sent) => {
    loadedWith([nas]);
    backend.account(serverAddress(nas), nasWithCertificate(oldPin));
    await store().checkAllConnections();
    expect(backend.logins[0].cert_fingerprint).toBe(sent);
    expect("cert_fingerprint" in backend.logins[0]).toBe(sent !== undefined);
  });

  test("the check marks a server with a changed certificate offline, keeps its pin and offers the new one", async () => {
    loadedWith([pinned]);
    backend.account(serverAddress(pinned), nasWithCertificate(newPin));
    await store().checkAllConnections();
    expect(backend.sessionCalls).toEqual([`login ${serverAddress(pinned)}`]);
    expect(store().connections[0]).toMatchObject({ status: "offline", cert_fingerprint: oldPin });
    expect(backend.saves).toHaveLength(0);
    expect(store().certificateAlert).toEqual({ id: "nas-p", name: "Pinned", fingerprint: newPin, changed: true });
  });

  test("trusting the new certificate saves it and connects with it", async () => {
    loadedWith([pinned]);
    backend.account(serverAddress(pinned), nasWithCertificate(newPin));
    expect(await store().connectToNas("nas-p")).toBe(false);
    expect(store().certificateAlert?.fingerprint).toBe(newPin);

    expect(await store().trustCertificate("nas-p", newPin)).toBe(true);
    expect(backend.logins.at(-1)?.cert_fingerprint).toBe(newPin);
    expect(store().certificateAlert).toBeNull();
    expect(store().activeNas?.cert_fingerprint).toBe(newPin);
    expect(backend.savedList()[0].cert_fingerprint).toBe(newPin);
  });
});

describe("the Add Server dialog", () => {
  const address = "https://10.9.9.8:5001";

  async function typeAndConnect(nas: ReturnType<typeof nasWithCertificate> = nasWithCertificate(newPin)) {
    loadedWith([]);
    backend.account(address, nas);
    render(<ServerRack />);
    fireEvent.click(screen.getByRole("button", { name: /Add Server/ }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: /Enter address manually/ }));
    fireEvent.change(screen.getByLabelText("Server Address"), { target: { value: address } });
    fireEvent.change(screen.getByLabelText("Username"), { target: { value: "admin" } });
    fireEvent.change(screen.getByLabelText("Password"), { target: { value: "secret" } });
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
  }

  test("shows the fingerprint, saves nothing, and after the user trusts it saves the record with it", async () => {
    await typeAndConnect();
    const notice = within(screen.getByRole("dialog")).getByRole("alert");
    expect(notice).toHaveTextContent("Certificate not verified");
    expect(notice).toHaveTextContent(newPin);
    expect(notice).toHaveTextContent("Your password has not been sent.");
    expect(store().connections).toHaveLength(0);
    expect(backend.logins[0].cert_fingerprint).toBeUndefined();

    fireEvent.click(within(notice).getByRole("button", { name: "Trust certificate" }));
    await flush();
    expect(backend.logins[1].cert_fingerprint).toBe(newPin);
    expect(screen.getByRole("status")).toHaveTextContent("Connected!");
    expect(store().connections[0].cert_fingerprint).toBe(newPin);
    expect(backend.savedList()[0].cert_fingerprint).toBe(newPin);
  });

  test("trust stays with its address: a new address sends no pin", async () => {
    // The NAS takes the pin but refuses the password, so the dialog stays open and trusted.
    await typeAndConnect((request) =>
      request.cert_fingerprint === newPin ? failure("Wrong password") : refused(newPin, false),
    );
    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Trust certificate" }));
    await flush();
    expect(backend.logins.at(-1)?.cert_fingerprint).toBe(newPin);
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(backend.logins.at(-1)?.cert_fingerprint).toBe(newPin);

    fireEvent.change(screen.getByLabelText("Server Address"), { target: { value: "https://10.9.9.9:5001" } });
    expect(within(screen.getByRole("dialog")).queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(backend.logins.at(-1)?.address).toBe("https://10.9.9.9:5001");
    expect(backend.logins.at(-1)?.cert_fingerprint).toBeUndefined();
  });
});

describe("the server rack", () => {
  test("offers to trust a changed certificate", async () => {
    const pinned = makeServer({ id: "nas-p", name: "Pinned", cert_fingerprint: oldPin });
    loadedWith([pinned]);
    backend.account(serverAddress(pinned), nasWithCertificate(newPin));
    render(<ServerRack />);
    await act(async () => {
      await store().connectToNas("nas-p");
    });
    const notice = screen.getByRole("alert");
    expect(notice).toHaveTextContent("Pinned: certificate changed");
    expect(notice).toHaveTextContent(newPin);
    fireEvent.click(within(notice).getByRole("button", { name: "Trust new certificate" }));
    await flush();
    expect(store().activeNas?.id).toBe("nas-p");
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
