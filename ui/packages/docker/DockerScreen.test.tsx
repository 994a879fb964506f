import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../../frame/commands";
import { renderFrame } from "../../frame/testing/renderFrame";
import { DockerScreen } from "./DockerScreen";
import type { ContainerListReply } from "./dockerTypes";

const list = {
  success: true,
  data: {
    containers: [
      { name: "web", image: "nginx:1.25", status: "running", up_time: 90_061 },
      { Names: ["/db"], Image: "postgres:16", State: "exited" },
    ],
  },
};
const resources = { success: true, data: { resources: [{ name: "web", cpu: 12.34, memory: 5_242_880 }] } };

let mock: InvokeMock | null = null;

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  mock?.restore();
  mock = null;
  vi.useRealTimers();
});

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function show(handlers: CommandHandlers) {
  mock = mockInvoke({ docker_list: () => list, docker_get_resource: () => resources, ...handlers });
  return renderFrame(<DockerScreen />, { route: "/app/docker" });
}

const callsOf = (name: string) => mock?.calls.filter((call) => call.name === name) ?? [];

describe("the Docker screen", () => {
  test("shows running containers first, with uptime, CPU and memory", async () => {
    show({});
    await settle();
    const web = screen.getByText("web").closest(".docker-card") as HTMLElement;
    expect(within(web).getByText("Up 1d 1h")).toBeInTheDocument();
    expect(within(web).getByText("12.3%")).toBeInTheDocument();
    expect(within(web).getByText("5 MB")).toBeInTheDocument();
    const db = screen.getByText("db").closest(".docker-card") as HTMLElement;
    expect(within(db).getByText("Stopped")).toBeInTheDocument();
    expect(within(db).queryByText("CPU")).not.toBeInTheDocument();
    expect(screen.getByText("Running (1)")).toBeInTheDocument();
  });

  test("polls every 10 s, never while the previous load runs, and stops when left", async () => {
    let release!: () => void;
    let stall = false;
    const view = show({
      docker_list: () => (stall ? new Promise((resolve) => (release = () => resolve(list))) : list),
    });
    await settle();
    expect(callsOf("docker_list")).toHaveLength(1);
    await settle(20_000);
    expect(callsOf("docker_list")).toHaveLength(3);
    stall = true;
    await settle(10_000);
    await settle(30_000);
    expect(callsOf("docker_list")).toHaveLength(4);
    stall = false;
    release();
    await settle();
    await settle(10_000);
    expect(callsOf("docker_list")).toHaveLength(5);
    view.unmount();
    await settle(60_000);
    expect(callsOf("docker_list")).toHaveLength(5);
  });

  test.each([
    [{ success: false, error: { code: 102 } }, "Docker Not Available"],
    [{ success: false, error: { code: 119 } }, "Docker Not Available"],
    [{ success: false, error: { code: 100 } }, 'Docker API error: {"code":100} (unknown error)'],
  ])("a list answer %j shows %j", async (reply, text) => {
    show({ docker_list: () => reply });
    await settle();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  test("a failing call whose text merely mentions 119 is an error, not a missing service", async () => {
    show({ docker_list: () => Promise.reject("Network error: port 5119 refused") });
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("Network error: port 5119 refused");
    expect(screen.queryByText("Docker Not Available")).not.toBeInTheDocument();
  });

  test("the service coming back switches the view back", async () => {
    let reply: ContainerListReply = { success: false, error: { code: 102 } };
    show({ docker_list: () => reply });
    await settle();
    expect(screen.getByText("Docker Not Available")).toBeInTheDocument();
    reply = list;
    await settle(10_000);
    expect(screen.queryByText("Docker Not Available")).not.toBeInTheDocument();
    expect(screen.getByText("web")).toBeInTheDocument();
  });

  test("a refused action shows its banner and the name it was for", async () => {
    show({ docker_stop: () => ({ success: false, error: { code: 120 } }) });
    await settle();
    fireEvent.click(screen.getByLabelText("Stop web"));
    await settle();
    expect(callsOf("docker_stop")[0].args).toEqual({ name: "web" });
    expect(screen.getByRole("alert")).toHaveTextContent('Failed to stop "web": {"code":120}');
    expect(screen.getByLabelText("Restart web")).toBeDisabled();
    await settle(1_500);
    expect(screen.getByLabelText("Restart web")).not.toBeDisabled();
    expect(callsOf("docker_list")).toHaveLength(1);
  });

  test("a done action reads the list again 1.5 s later", async () => {
    show({ docker_restart: () => ({ success: true }) });
    await settle();
    fireEvent.click(screen.getByLabelText("Restart web"));
    await settle(1_500);
    expect(callsOf("docker_restart")).toHaveLength(1);
    expect(callsOf("docker_list")).toHaveLength(2);
  });

  test("the details panel reads one container and leaves its environment out", async () => {
    show({
      docker_get_container: () => ({
        success: true,
        data: {
          details: { Id: "abcdef0123456789", Config: { Image: "nginx:1.25", Env: ["SECRET=x"] }, State: { Status: "running" } },
          profile: { port_bindings: [{ container_port: 80, host_port: 8080, type: "tcp" }] },
        },
      }),
    });
    await settle();
    fireEvent.click(screen.getByLabelText("Details of web"));
    await settle();
    const panel = screen.getByRole("complementary", { name: "Details of web" });
    expect(within(panel).getByText("abcdef012345")).toBeInTheDocument();
    expect(within(panel).getByText("8080 → 80/tcp")).toBeInTheDocument();
    expect(within(panel).getByText("12.3%")).toBeInTheDocument();
    expect(panel).not.toHaveTextContent("SECRET");
    expect(callsOf("docker_get_container")[0].args).toEqual({ name: "web" });
  });
});
