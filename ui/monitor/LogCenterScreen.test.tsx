import { act, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { LogCenterScreen } from "./LogCenterScreen";

const levels = ["info", "warn", "err", "crit"];

function logRows(count: number) {
  return Array.from({ length: count }, (_, i) => ({
    level: levels[i % levels.length],
    time: `2024/05/01 12:${String(59 - (i % 60)).padStart(2, "0")}:00`,
    who: i === 0 ? "demo" : "SYSTEM",
    descr: `Event number ${i + 1}`,
  }));
}

const logsReply = (count = 200, total = 260) => ({ success: true, data: { items: logRows(count), total } });
const connectionsReply = {
  success: true,
  data: {
    items: [
      { who: "demo", from: "127.0.0.1", type: "DSM", time: "2024/05/01 12:00:00" },
      { from: "192.168.1.31", type: "SMB" },
    ],
    total: 2,
  },
};

let mock: InvokeMock | null = null;

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  mock?.restore();
  mock = null;
  vi.restoreAllMocks();
});

function show(handlers: CommandHandlers) {
  mock = mockInvoke(handlers);
  return renderFrame(<LogCenterScreen />, { route: "/app/logs", connection: { activeNas: makeNas() } });
}

async function settle() {
  await act(async () => {});
}

describe("Log Center", () => {
  test("loads the logs and connections once, together, and shows the overview", async () => {
    show({ nas_get_logs: () => logsReply(), nas_get_connections: () => connectionsReply });
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    await settle();
    expect(mock?.calls).toEqual([
      { name: "nas_get_logs", args: { offset: 0, limit: 200, logtype: "" } },
      { name: "nas_get_connections", args: { offset: 0, limit: 50 } },
    ]);
    const counter = (name: string) => screen.getByRole("group", { name });
    expect(counter("Total Logs")).toHaveTextContent("260");
    expect(counter("Connections")).toHaveTextContent("2");
    expect(counter("Info")).toHaveTextContent("50");
    expect(counter("Warnings")).toHaveTextContent("50");
    expect(counter("Errors")).toHaveTextContent("100");
    expect(screen.getByText("Recent Logs (20)")).toBeInTheDocument();
    const table = screen.getByRole("table");
    expect(within(table).getAllByRole("row")).toHaveLength(21);
    expect(within(table).getByText("Event number 20")).toHaveAttribute("title", "Event number 20");
    expect(within(table).queryByText("Event number 21")).not.toBeInTheDocument();
    expect(within(table).getAllByText("Critical")[0]).toHaveClass("log-badge", "log-badge--error");
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  test("the other tabs show every row and the connections, without loading again", async () => {
    const user = userEvent.setup();
    show({ nas_get_logs: () => logsReply(), nas_get_connections: () => connectionsReply });
    await settle();
    await user.click(screen.getByRole("tab", { name: "System Logs" }));
    expect(screen.getByRole("tab", { name: "System Logs" })).toHaveClass("log-center__tab--active");
    expect(screen.getByText("260 items")).toBeInTheDocument();
    expect(within(screen.getByRole("table")).getAllByRole("row")).toHaveLength(201);
    await user.click(screen.getByRole("tab", { name: "Connections" }));
    expect(screen.getByText("2 active")).toBeInTheDocument();
    const [first, second] = screen.getAllByRole("listitem");
    expect(first).toHaveTextContent("demo");
    expect(first).toHaveTextContent("127.0.0.1 · DSM");
    expect(first).toHaveTextContent("2024/05/01 12:00:00");
    expect(second).toHaveTextContent("UUnknown");
    expect(mock?.calls).toHaveLength(2);
  });

  test("a failed load says so instead of showing an empty log", async () => {
    show({
      nas_get_logs: () => logsReply(),
      nas_get_connections: () => Promise.reject("Not connected"),
    });
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("Not connected");
    expect(screen.queryByText("No logs found")).not.toBeInTheDocument();
    expect(screen.getByText("Logs not loaded")).toBeInTheDocument();
    expect(screen.getByRole("group", { name: "Total Logs" })).toHaveTextContent("0");
    expect(console.error).toHaveBeenCalledWith("[LogCenter] Error:", "Not connected");
  });

  test("a refusal by the NAS says why and shows the reply in the debug block", async () => {
    const refused = { success: false, error: { code: 105 } };
    show({ nas_get_logs: () => refused, nas_get_connections: () => refused });
    await settle();
    expect(screen.getAllByRole("alert").map((alert) => alert.textContent)).toEqual([
      " The NAS refused to list its logs (error 105: this account may not read it; it needs an administrator).",
      " The NAS refused to list its connections (error 105: this account may not read it; it needs an administrator).",
    ]);
    expect(screen.getByText(/"code": 105/)).toBeInTheDocument();
    expect(console.log).toHaveBeenCalledWith("[LogCenter] Logs response:", refused);
  });

  test("Refresh loads again; the later answer replaces the rows", async () => {
    const user = userEvent.setup();
    let count = 3;
    show({ nas_get_logs: () => logsReply(count, count), nas_get_connections: () => connectionsReply });
    await settle();
    expect(screen.getByText("Recent Logs (3)")).toBeInTheDocument();
    count = 1;
    await user.click(screen.getByRole("button", { name: "Refresh" }));
    await settle();
    expect(screen.getByText("Recent Logs (1)")).toBeInTheDocument();
    expect(mock?.calls).toHaveLength(4);
  });
});
