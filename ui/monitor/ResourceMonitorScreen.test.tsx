import { screen, within } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { deferred, fakeSystemInfo, settle } from "./testing/pollingScreen";
import { ResourceMonitorScreen } from "./ResourceMonitorScreen";
import type { SystemInfo, UtilizationData } from "./systemInfo";

function makeUtilization(cpu = 12): UtilizationData {
  return {
    cpu: { user_load: cpu, system_load: 5 },
    memory: { total_real: 8_046_216, avail_real: 4_913_480, buffer: 214_732, cached: 2_607_104, total_swap: 6_710_828, avail_swap: 6_598_012 },
    network: [
      { device: "total", rx: 1_843_200, tx: 412_672 },
      { device: "eth0", rx: 1_736_704, tx: 398_336 },
      { device: "eth1", rx: 106_496, tx: 14_336 },
    ],
    disk: {
      disk: [{ device: "sata1", display_name: "Drive 1", read_byte: 2_621_440, write_byte: 524_288, read_access: 41, write_access: 12, utilization: 9 }],
      total: { device: "total", read_byte: 2_621_440, write_byte: 524_288 },
    },
  };
}

function makeInfo(overrides: Partial<SystemInfo> = {}): SystemInfo {
  return {
    dsm: { model: "DS923+" },
    utilization: makeUtilization(),
    storage: {
      volumes: [{ id: "volume_1", display_name: "Volume 1", size: { total: "15997887918080", used: "6238120331264" }, status: "normal", raid_type: "shr" }],
      disks: [{ name: "Drive 1", model: "ST8000VN004", status: "normal", smart_status: "normal", temp: 36, size_total: "8001563222016" }],
    },
    packages: null,
    ...overrides,
  };
}

const nas = fakeSystemInfo();
const calls = nas.calls;

function show(handler: () => SystemInfo | Promise<SystemInfo>, isAdmin = true) {
  nas.answer(handler);
  return renderFrame(<ResourceMonitorScreen />, { route: "/app/monitor", connection: { activeNas: makeNas({ is_admin: isAdmin }) } });
}

const region = (name: string) => within(screen.getByRole("region", { name }));

describe("Resource Monitor", () => {
  test("shows the gauges, rates, activity and storage of one answer", async () => {
    show(() => makeInfo());
    expect(screen.getByText("Loading Resource Monitor...")).toBeInTheDocument();
    await settle();
    expect(region("CPU").getByText("17.0")).toBeInTheDocument();
    expect(region("CPU").getByText("83.0%")).toBeInTheDocument(); // idle
    expect(region("Memory").getByText("3.9")).toBeInTheDocument();
    expect(region("Memory").getByText("110.2 MB / 6.4 GB")).toBeInTheDocument(); // swap used of total
    // The chart header shows the total entry's rates; the cards the interfaces without it.
    expect(region("Network I/O").getByText("1.8 MB/s")).toBeInTheDocument();
    expect(region("Network I/O").getByText("403.0 KB/s")).toBeInTheDocument();
    const interfaces = region("Network Interfaces");
    expect(interfaces.getByText("eth0")).toBeInTheDocument();
    expect(interfaces.getByText("eth1")).toBeInTheDocument();
    expect(interfaces.queryByText("total")).not.toBeInTheDocument();
    const disks = region("Disk Activity");
    expect(disks.getByText(/Read 2\.5 MB\/s/)).toBeInTheDocument();
    expect(disks.getByText(/Write 512\.0 KB\/s/)).toBeInTheDocument();
    expect(disks.getByText("9% busy")).toBeInTheDocument();
    expect(region("Volume 1").getByText("5.7 TB / 14.5 TB")).toBeInTheDocument();
    expect(region("Volume 1").getByText("39.0%")).toBeInTheDocument();
    expect(screen.getByRole("group", { name: "Drive 1" })).toHaveTextContent("S.M.A.R.T. normal");
  });

  test("polls every 5 s while shown, never two at once, and stops when it closes", async () => {
    const stalled = deferred<SystemInfo>();
    let answer: () => SystemInfo | Promise<SystemInfo> = () => makeInfo();
    const view = show(() => answer());
    await settle();
    await settle(15_000);
    expect(calls()).toBe(4);
    expect(screen.getByRole("region", { name: "CPU Usage" }).querySelector("svg")).toHaveAttribute("data-points", "4");

    answer = () => stalled.promise;
    await settle(5_000);
    expect(calls()).toBe(5);
    await settle(20_000);
    expect(calls()).toBe(5);
    stalled.resolve(makeInfo());
    answer = () => makeInfo();
    await settle(5_000);
    expect(calls()).toBe(6);

    view.unmount();
    await settle(60_000);
    expect(calls()).toBe(6);
  });

  test("a non-administrator's answer shows no measured zeros, but why the figures are missing", async () => {
    show(() => ({ dsm: { model: "DS923+" }, utilization: null, storage: null, packages: null }), false);
    await settle();
    expect(screen.queryByText(/^0(\.0)?%?$/)).not.toBeInTheDocument();
    expect(screen.queryByText(/0 B\/s/)).not.toBeInTheDocument();
    expect(region("CPU").getByText("Not available to this account: it needs an administrator")).toBeInTheDocument();
    expect(region("CPU").getAllByText("—")).toHaveLength(4); // the value, user, system and idle
    expect(region("Network I/O").getAllByText("—")).toHaveLength(2);
    expect(region("Storage").getByText(/needs an administrator/)).toBeInTheDocument();
  });

  test("an answer without utilization keeps the last figures and says since when", async () => {
    let utilization: UtilizationData | null = makeUtilization(40);
    show(() => makeInfo({ utilization }));
    await settle();
    expect(region("CPU").getByText("45.0")).toBeInTheDocument();
    utilization = null;
    await settle(5_000);
    expect(region("CPU").getByText("45.0")).toBeInTheDocument();
    expect(screen.getByText(/did not give its utilization at the last refresh/)).toBeInTheDocument();
    expect(screen.getByRole("region", { name: "CPU Usage" }).querySelector("svg")).toHaveAttribute("data-points", "1");
    utilization = makeUtilization(20);
    await settle(5_000);
    expect(region("CPU").getByText("25.0")).toBeInTheDocument();
    expect(screen.queryByText(/did not give its utilization/)).not.toBeInTheDocument();
  });

  test("a failed poll shows its text over the last figures", async () => {
    let fail = false;
    show(() => (fail ? Promise.reject("Not connected") : makeInfo()));
    await settle();
    fail = true;
    await settle(5_000);
    expect(screen.getByRole("alert")).toHaveTextContent("Not connected");
    expect(region("CPU").getByText("17.0")).toBeInTheDocument();
  });

  test("a CPU above 90 % draws the gauge hot", async () => {
    show(() => makeInfo({ utilization: makeUtilization(90) }));
    await settle();
    expect(screen.getByRole("region", { name: "CPU" })).toHaveClass("resmon-tone--hot");
  });
});
