import { screen, within } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import { deferred, fakeSystemInfo, settle } from "./testing/pollingScreen";
import { useConnectionStore } from "../servers/connectionStore";
import { DashboardScreen } from "./DashboardScreen";
import type { InstalledPackage, SystemInfo } from "./systemInfo";

function makeInfo(overrides: Partial<SystemInfo> = {}): SystemInfo {
  const packages: InstalledPackage[] = Array.from({ length: 12 }, (_, i) => ({
    id: `pkg${i + 1}`,
    dname: `Package ${i + 1}`,
    version: `1.${i}`,
    status: i % 2 === 0 ? "running" : "stop",
  }));
  return {
    dsm: { model: "DS923+", version_string: "DSM 7.2.1-69057 Update 5", hostname: "atelier-nas", uptime: 90_000, temperature: 43, serial: "2260PDN738214" },
    utilization: {
      cpu: { user_load: 12, system_load: 5 },
      memory: { total_real: 8_046_216, avail_real: 4_913_480, buffer: 214_732, cached: 2_607_104 },
      network: [
        { device: "total", rx: 1_843_200, tx: 412_672 },
        { device: "eth0", rx: 1_843_200, tx: 412_672 },
      ],
    },
    storage: {
      volumes: [{ vol_path: "/volume2", size: { total: "4000787030016", used: "3800000000000" }, fs_type: "btrfs" }],
      disks: [
        { model: "ST8000VN004", vendor: "Seagate", status: "normal" },
        { model: "WD40EFPX", vendor: "WDC", status: "warning" },
      ],
    },
    packages: { packages },
    ...overrides,
  };
}

const nas = fakeSystemInfo();
const calls = nas.calls;

function showDashboard(handler: () => SystemInfo | Promise<SystemInfo>) {
  nas.answer(handler);
  return renderFrame(<DashboardScreen />, { connection: { activeNas: makeNas({ host: "10.0.0.5" }) } });
}

describe("Dashboard", () => {
  test("stands with nulls and wrong types in the NAS's lists, showing what is usable", async () => {
    showDashboard(() =>
      makeInfo({
        packages: {
          packages: [null, "x", { id: "ok", dname: "Usable", version: { v: 1 } }] as never,
        },
        storage: { volumes: [null, 7] as never, disks: "none" as never },
        dsm: { model: ["DS923+"], hostname: null } as never,
      }),
    );
    await settle();
    const packages = screen.getByRole("region", { name: "INSTALLED PACKAGES" });
    expect(within(packages).getByText("Usable")).toBeInTheDocument();
    expect(within(packages).getAllByRole("row")).toHaveLength(2);
    expect(screen.getByRole("region", { name: "CPU USAGE" })).toHaveTextContent("17%");
  });

  test("shows every panel from one answer", async () => {
    showDashboard(() => makeInfo());
    await settle();
    expect(screen.getByText("Synology DS923+")).toBeInTheDocument();
    expect(screen.getByText("HEALTHY")).toBeInTheDocument();
    const device = screen.getByRole("region", { name: "DEVICE INFO" });
    expect(within(device).getByText("DSM 7.2.1-69057 Update 5")).toBeInTheDocument();
    expect(within(device).getByText("1 Days, 1 Hours")).toBeInTheDocument();
    expect(within(device).getByText("10.0.0.5")).toBeInTheDocument();
    expect(within(device).getByText("43°C")).toBeInTheDocument();
    expect(within(device).getByText("ONLINE")).toBeInTheDocument();
    expect(within(screen.getByRole("region", { name: "CPU USAGE" })).getByText("17%")).toBeInTheDocument();
    expect(within(screen.getByRole("region", { name: "MEMORY" })).getByText("0.3 / 8 GB")).toBeInTheDocument();
    const network = screen.getByRole("region", { name: "NETWORK" });
    expect(within(network).getByText("Upload 403 KB/s")).toBeInTheDocument();
    expect(within(network).getByText("Download 1800 KB/s")).toBeInTheDocument();
    expect(screen.getByTestId("network-bars").children).toHaveLength(30);
    const storage = screen.getByRole("region", { name: "STORAGE CAPACITY" });
    expect(within(storage).getByText("volume_2")).toBeInTheDocument();
    expect(within(storage).getAllByText("3.5 TB / 3.6 TB")).toHaveLength(2);
    expect(storage.querySelector(".storage-vol-row__fill--red")).not.toBeNull();
    const disks = screen.getByRole("region", { name: "DISK HEALTH" });
    expect(within(disks).getByText("BTRFS")).toBeInTheDocument();
    expect(within(disks).getByText("Seagate ST8000VN004")).toBeInTheDocument();
    expect(within(disks).getByText("Normal")).toBeInTheDocument();
    expect(within(disks).getByText("warning")).toHaveClass("dashboard__badge--warn");
    const packages = within(screen.getByRole("region", { name: "INSTALLED PACKAGES" }));
    expect(packages.getAllByRole("row")).toHaveLength(11);
    expect(packages.getByText("Package 10")).toBeInTheDocument();
    expect(packages.queryByText("Package 11")).not.toBeInTheDocument();
    expect(packages.getAllByText("Running")).toHaveLength(5);
  });

  test("with every member null the figures read as not read, never online or healthy", async () => {
    showDashboard(() => ({ dsm: null, utilization: null, storage: null, packages: null }));
    await settle();
    expect(screen.getByText("The NAS did not answer: the figures could not be read.")).toBeInTheDocument();
    expect(screen.queryByText("ONLINE")).not.toBeInTheDocument();
    expect(screen.queryByText("HEALTHY")).not.toBeInTheDocument();
    expect(screen.getByText("Synology DS920+")).toBeInTheDocument(); // the active server's model
    expect(screen.getByText(/^No storage data/)).toBeInTheDocument();
    expect(screen.getByText(/^No disk data/)).toBeInTheDocument();
    expect(screen.getByText(/^No package data/)).toBeInTheDocument();
    expect(useConnectionStore.getState().activeNas?.status).toBe("offline");
  });

  test("a normal user's session shows what it could not read as unavailable, never as 0", async () => {
    nas.answer(() => makeInfo({ utilization: null, storage: null, packages: null }));
    renderFrame(<DashboardScreen />, { connection: { activeNas: makeNas({ is_admin: false }) } });
    await settle();
    const cpu = within(screen.getByRole("region", { name: "CPU USAGE" }));
    expect(cpu.getByText("—")).toBeInTheDocument();
    expect(cpu.getByText("Administrators only")).toBeInTheDocument();
    const memory = within(screen.getByRole("region", { name: "MEMORY" }));
    expect(memory.getByText("Administrators only")).toBeInTheDocument();
    expect(memory.getByText("— / — GB")).toBeInTheDocument();
    const network = within(screen.getByRole("region", { name: "NETWORK" }));
    expect(network.getByText("Upload —")).toBeInTheDocument();
    expect(network.getByText("Download —")).toBeInTheDocument();
    expect(screen.queryByText(/^0%$/)).not.toBeInTheDocument();
    expect(screen.queryByText(/0 KB\/s/)).not.toBeInTheDocument();
    expect(screen.queryByText("HEALTHY")).not.toBeInTheDocument();
    expect(screen.getByText("UNKNOWN")).toBeInTheDocument();
    expect(screen.getByText("No storage data: administrators only")).toBeInTheDocument();
    // The NAS did answer (its DSM information): the server is online.
    expect(screen.getByText("ONLINE")).toBeInTheDocument();
  });

  test("what the Dashboard reads is the active server's state: offline while unread, online again after", async () => {
    let fail = false;
    showDashboard(() => (fail ? Promise.reject("Network error: Timeout was reached") : makeInfo()));
    await settle();
    expect(useConnectionStore.getState().activeNas?.status).toBe("online");
    fail = true;
    await settle(10_000);
    expect(useConnectionStore.getState().activeNas?.status).toBe("offline");
    expect(useConnectionStore.getState().activeTrouble).toBe("Network error: Timeout was reached");
    expect(screen.getByText("OFFLINE")).toBeInTheDocument();
    fail = false;
    await settle(10_000);
    expect(useConnectionStore.getState().activeNas?.status).toBe("online");
    expect(useConnectionStore.getState().activeTrouble).toBeNull();
    expect(screen.getByText("ONLINE")).toBeInTheDocument();
  });

  test("a failed call shows its text and keeps the last figures, but not as online", async () => {
    let fail = false;
    showDashboard(() => (fail ? Promise.reject("Not connected") : makeInfo()));
    await settle();
    expect(screen.getByText("ONLINE")).toBeInTheDocument();
    fail = true;
    await settle(10_000);
    expect(screen.getByRole("alert")).toHaveTextContent("Not connected");
    expect(screen.getByText("Synology DS923+")).toBeInTheDocument();
    expect(screen.queryByText("ONLINE")).not.toBeInTheDocument();
    expect(screen.queryByText("HEALTHY")).not.toBeInTheDocument();
  });

  test("polls every 10 s while shown and never after it closes", async () => {
    const view = showDashboard(() => makeInfo());
    await settle();
    expect(calls()).toBe(1);
    await settle(30_000);
    expect(calls()).toBe(4);
    view.unmount();
    await settle(60_000);
    expect(calls()).toBe(4);
  });

  test("a call the NAS does not answer is not joined by another, and the screen says so", async () => {
    const stalled = deferred<SystemInfo>();
    let first = true;
    showDashboard(() => {
      if (!first) return makeInfo();
      first = false;
      return stalled.promise;
    });
    expect(screen.getAllByText("Loading...").length).toBeGreaterThan(0);
    await settle(10_000);
    expect(calls()).toBe(1);
    expect(screen.getByText("The NAS did not answer: the figures could not be read.")).toBeInTheDocument();
    expect(screen.queryByText("ONLINE")).not.toBeInTheDocument();
    screen.getByTitle("Refresh").click();
    await settle(20_000);
    expect(calls()).toBe(1);

    stalled.resolve(makeInfo());
    await settle();
    expect(screen.getByText("ONLINE")).toBeInTheDocument();
    expect(screen.queryByText(/could not be read/)).not.toBeInTheDocument();
    await settle(10_000);
    expect(calls()).toBe(2);
  });

  test("the refresh button calls at once", async () => {
    showDashboard(() => makeInfo());
    await settle();
    screen.getByTitle("Refresh").click();
    await settle();
    expect(calls()).toBe(2);
  });
});
