import { describe, expect, test } from "vitest";
import {
  actionError,
  containerSections,
  containerStats,
  detailRows,
  emptyContainersText,
  filterContainers,
  formatCpu,
  formatMemory,
  formatUptime,
  listOutcome,
  nameParts,
  toContainer,
  withResources,
} from "./containerRules";
import type { ContainerInfo, DockerContainer } from "./dockerTypes";

function container(name: string, status = "running", image = "nginx"): DockerContainer {
  return { name, image, status, up_time: 0 };
}

describe("a container from the list", () => {
  test.each<[ContainerInfo, Partial<DockerContainer>]>([
    [{ name: "web", image: "nginx", status: "running", up_time: 5 }, { name: "web", image: "nginx", status: "running", up_time: 5 }],
    [{ Names: ["/web"], Image: "nginx", State: "Running" }, { name: "web", image: "nginx", status: "running" }],
    [{ Names: ["//odd"] }, { name: "/odd" }],
    [{}, { name: "unknown", image: "", status: "unknown", up_time: 0 }],
    [{ name: "", Names: ["/db"], status: "", state: "exited" }, { name: "db", status: "exited" }],
    [{ name: "x", status: "Restarting", up_time: -3 }, { status: "restarting", up_time: 0 }],
  ])("%j", (info, expected) => {
    expect(toContainer(info)).toMatchObject(expected);
  });

  test.each([
    ["a1b2c3d4e5f6_cache", "a1b2c3d4e5f6_", "cache"],
    ["cache", "", "cache"],
    ["A1B2C3D4E5F6_cache", "", "A1B2C3D4E5F6_cache"],
    ["a1b2c3_cache", "", "a1b2c3_cache"],
  ])("%s splits into %j and %j", (name, prefix, base) => {
    expect(nameParts(name)).toEqual({ prefix, base });
  });
});

describe("resource figures", () => {
  test("each container takes its own entry's figures, by exact name first", () => {
    const list = withResources(
      [container("web"), container("db"), container("a1b2c3d4e5f6_cache"), container("idle", "exited")],
      [
        { name: "db", CPUPerc: 4.2, MemUsage: 1024 },
        { name: "web", cpu: 1.5, memory: 2048 },
        { name: "web", cpu: 99, memory: 1 },
        { name: "cache", cpu: 0.5, memory: 0 },
        { name: "ghost", cpu: 50, memory: 50 },
      ],
    );
    expect(list.map(({ name, cpu, memory }) => [name, cpu, memory])).toEqual([
      ["web", 1.5, 2048],
      ["db", 4.2, 1024],
      ["a1b2c3d4e5f6_cache", 0.5, 0],
      ["idle", undefined, undefined],
    ]);
  });

  test("a name alike to two entries matches neither", () => {
    const [only] = withResources([container("a1b2c3d4e5f6_cache")], [
      { name: "cache", cpu: 1 },
      { name: "ffffffffffff_cache", cpu: 2 },
    ]);
    expect(only.cpu).toBeUndefined();
  });
});

describe("the list", () => {
  const list = [container("web"), container("db", "exited", "postgres"), container("proxy", "running", "nginx-proxy")];

  test.each<[string, string[], string[]]>([
    ["", ["web", "proxy"], ["db"]],
    ["NGINX", ["web", "proxy"], []],
    ["post", [], ["db"]],
  ])("search %j", (search, running, stopped) => {
    const sections = containerSections(filterContainers(list, search));
    expect(sections.running.map((c) => c.name)).toEqual(running);
    expect(sections.stopped.map((c) => c.name)).toEqual(stopped);
    expect(containerStats(list)).toEqual({ total: 3, running: 2, stopped: 1 });
  });

  test("the empty text depends on the search", () => {
    expect(emptyContainersText("")).toBe("No Docker containers found");
    expect(emptyContainersText("x")).toBe("No containers match your search");
  });
});

describe("figures", () => {
  test.each<[number | undefined, string]>([
    [90_061, "1d 1h"],
    [3_700, "1h 1m"],
    [59, "0m"],
    [0, ""],
    [undefined, ""],
    [-5, ""],
  ])("uptime %s shows %j", (seconds, text) => {
    expect(formatUptime(seconds)).toBe(text);
  });

  test.each<[number | undefined, string]>([
    [1_610_612_736, "1.5 GB"],
    [1_073_741_824, "1024 MB"],
    [5_242_880, "5 MB"],
    [1_048_576, "1024 KB"],
    [0, "—"],
    [undefined, "—"],
  ])("memory %s shows %j", (bytes, text) => {
    expect(formatMemory(bytes)).toBe(text);
  });

  test.each<[number | undefined, string]>([
    [12.34, "12.3%"],
    [0, "0.0%"],
    [undefined, "—"],
  ])("cpu %s shows %j", (percent, text) => {
    expect(formatCpu(percent)).toBe(text);
  });
});

describe("what a list answer means", () => {
  test.each([
    ["a list", { ok: true as const, reply: { success: true, data: { containers: [{ name: "web" }] } } }, "list"],
    ["no containers member", { ok: true as const, reply: { success: true, data: {} } }, "list"],
    ["API not there", { ok: true as const, reply: { success: false, error: { code: 102 } } }, "unavailable"],
    ["code 109", { ok: true as const, reply: { success: false, error: { code: 109 } } }, "unavailable"],
    ["code 119", { ok: true as const, reply: { success: false, error: { code: 119 } } }, "unavailable"],
    ["another refusal", { ok: true as const, reply: { success: false, error: { code: 100 } } }, "error"],
    ["a text that names a code", { ok: false as const, error: "Network error: HTTP 119 not found" }, "error"],
    ["a text saying does not exist", { ok: false as const, error: "Network error: host does not exist" }, "error"],
  ])("%s", (_, outcome, kind) => {
    expect(listOutcome(outcome).kind).toBe(kind);
  });

  test.each([
    [{ ok: true as const, reply: { success: false, error: { code: 100 } } }, 'Docker API error: {"code":100} (unknown error)'],
    [{ ok: true as const, reply: { success: false, error: { code: 4242 } } }, 'Docker API error: {"code":4242}'],
    [{ ok: true as const, reply: { success: false } }, 'Docker API error: "Unknown"'],
    [{ ok: false as const, error: "Not connected" }, "Not connected"],
    [{ ok: false as const, error: "" }, "Failed to load containers"],
  ])("%j reads %j", (outcome, text) => {
    expect(listOutcome(outcome)).toEqual({ kind: "error", text });
  });
});

describe("action errors", () => {
  test.each([
    [{ ok: true as const, reply: { success: true } }, null],
    [{ ok: true as const, reply: { success: false, error: { code: 120 } } }, 'Failed to stop "web": {"code":120} (a parameter is not valid)'],
    [{ ok: true as const, reply: { success: false } }, 'Failed to stop "web": "Unknown error"'],
    [{ ok: false as const, error: "Not connected" }, 'Failed to stop "web": Not connected'],
  ])("%j", (outcome, text) => {
    expect(actionError("stop", "web", outcome)).toBe(text);
  });
});

describe("details", () => {
  test("rows name what the NAS gave and leave out the environment", () => {
    const rows = detailRows({
      details: {
        Id: "0123456789abcdef0123",
        Config: { Image: "postgres:16" },
        State: { Status: "running", StartedAt: "2024-06-01T10:00:00Z" },
        HostConfig: { RestartPolicy: { Name: "always" } },
        NetworkSettings: { Networks: { bridge: { IPAddress: "172.17.0.2" } } },
        ...({ Env: ["POSTGRES_PASSWORD=secret"] } as object),
      },
      profile: {
        port_bindings: [{ container_port: 5432, host_port: 5433, type: "tcp" }],
        volume_bindings: [{ host_volume_file: "/docker/db", mount_point: "/var/lib/postgresql", type: "rw" }],
      },
    });
    expect(rows).toEqual([
      { label: "ID", value: "0123456789ab" },
      { label: "Image", value: "postgres:16" },
      { label: "State", value: "running" },
      { label: "Started", value: "2024-06-01T10:00:00Z" },
      { label: "Restart policy", value: "always" },
      { label: "Network", value: "bridge (172.17.0.2)" },
      { label: "Ports", value: "5433 → 5432/tcp" },
      { label: "Volumes", value: "/docker/db → /var/lib/postgresql (rw)" },
    ]);
    expect(JSON.stringify(rows)).not.toContain("secret");
    expect(detailRows(undefined)).toEqual([]);
  });
});
