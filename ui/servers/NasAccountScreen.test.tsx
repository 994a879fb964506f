import { screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { AppRoutes } from "../frame/routes";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import type { NasConnection } from "./connectionStore";
import { NasAccountScreen } from "./NasAccountScreen";

function valueOf(label: string): HTMLElement {
  const row = screen.getByText(label).closest(".nas-acc-row")!;
  return row.querySelector(".nas-acc-value") as HTMLElement;
}

function showAccount(activeNas: NasConnection, connections: NasConnection[] = [activeNas]) {
  renderFrame(<NasAccountScreen />, { connection: { activeNas, connections } });
}

describe("NasAccountScreen", () => {
  test("shows the connection, the user, the device and the overview", () => {
    const active = makeNas({ host: "10.9.9.1", port: 5001, name: "Basement", username: "alice" });
    showAccount(active, [active, makeNas({ id: "b", status: "offline" }), makeNas({ id: "c", status: "offline" })]);

    expect(screen.getByRole("heading", { name: "NAS Account" })).toBeInTheDocument();
    expect(valueOf("Status")).toHaveTextContent("● Online");
    expect(valueOf("Host")).toHaveTextContent("10.9.9.1:5001");
    expect(valueOf("Host")).toHaveClass("nas-acc-value--mono");
    expect(valueOf("Protocol")).toHaveTextContent("HTTPS");
    expect(valueOf("Device Name")).toHaveTextContent("Basement");
    expect(valueOf("Username")).toHaveTextContent("alice");
    expect(valueOf("Username")).toHaveClass("nas-acc-value--accent");
    expect(valueOf("Role")).toHaveTextContent("Admin");
    expect(valueOf("Model")).toHaveTextContent("DS920+");
    expect(valueOf("Total NAS Devices")).toHaveTextContent(/^3$/);
    expect(valueOf("App Version")).toHaveTextContent("v2.1.0");
    expect(valueOf("Platform")).toHaveTextContent(/^Desktop \(.+\)$/);
  });

  test.each([
    { name: "http record", record: { protocol: "http" as const }, label: "Protocol", shows: "HTTP" },
    { name: "record without protocol", record: { protocol: undefined as unknown as "https" }, label: "Protocol", shows: "HTTPS" },
    { name: "standard user", record: { is_admin: false }, label: "Role", shows: "User" },
    { name: "unknown role", record: { is_admin: null }, label: "Role", shows: "User" },
    { name: "offline copy", record: { status: "offline" as const }, label: "Status", shows: "○ Offline" },
    { name: "empty model", record: { model: "" }, label: "Model", shows: "—" },
    { name: "no DSM version", record: { dsm_version: null }, label: "DSM Version", shows: "—" },
    { name: "no serial", record: { serial: null }, label: "Serial", shows: "—" },
  ])("$name", ({ record, label, shows }) => {
    showAccount(makeNas(record));
    expect(valueOf(label)).toHaveTextContent(new RegExp(`^${shows}$`));
  });

  test("without an active server it says that none is connected", () => {
    renderFrame(<NasAccountScreen />);
    expect(screen.getByRole("heading", { name: "No NAS Connected" })).toBeInTheDocument();
    expect(screen.getByText("Connect to a NAS device to view account details.")).toBeInTheDocument();
  });

  test("is the screen of /app/settings", () => {
    renderFrame(<AppRoutes />, { route: "/app/settings", connection: { activeNas: makeNas({ username: "bob" }) } });
    expect(valueOf("Username")).toHaveTextContent("bob");
  });
});
