import { describe, expect, test } from "vitest";
import {
  barHeights,
  cpuPercent,
  diskSummaries,
  emptyHistory,
  fileSystemLabel,
  formatCapacity,
  formatUptime,
  identity,
  installedPackages,
  isDiskHealthy,
  isPackageRunning,
  memoryCaption,
  memoryFigures,
  packageName,
  packageVersion,
  pushHistory,
  storageTotals,
  throughput,
  toNumber,
  volumeFillClass,
  volumeSummaries,
} from "./dashboardFigures";
import type { SystemInfo } from "./systemInfo";

function makeInfo(overrides: Partial<SystemInfo> = {}): SystemInfo {
  return { dsm: null, utilization: null, storage: null, packages: null, ...overrides };
}

describe("toNumber", () => {
  test.each<[unknown, number]>([
    [42, 42],
    ["4000787030016", 4_000_787_030_016],
    ["12abc", 12],
    ["abc", 0],
    ["", 0],
    [null, 0],
    [undefined, 0],
    [true, 0],
  ])("%j gives %d", (value, expected) => {
    expect(toNumber(value)).toBe(expected);
  });
});

describe("formatCapacity", () => {
  test.each([
    [0, "0 B"],
    [-5, "0 B"],
    [500 * 1024, "0 MB"],
    [1_073_741_823, "1024 MB"],
    [1_073_741_824, "1 GB"],
    [4_000_787_030_016, "3.6 TB"],
    [1024 ** 4, "1.0 TB"],
  ])("%d bytes show as %s", (bytes, expected) => {
    expect(formatCapacity(bytes)).toBe(expected);
  });
});

describe("formatUptime", () => {
  test.each([
    [90_000, "1 Days, 1 Hours"],
    [7_200, "2 Hours"],
    [1_893_420, "21 Days, 21 Hours"],
    [0, ""],
    [-1, ""],
  ])("%d s show as %j", (seconds, expected) => {
    expect(formatUptime(seconds)).toBe(expected);
  });
});

describe("utilization figures", () => {
  test.each([
    [70, 45, 100],
    [12, 5, 17],
    [undefined, undefined, 0],
  ])("CPU %s + %s shows %d", (user, system, expected) => {
    expect(cpuPercent(makeInfo({ utilization: { cpu: { user_load: user, system_load: system } } }))).toBe(expected);
  });

  test("memory in use leaves out the available, buffer and cache", () => {
    const memory = memoryFigures(
      makeInfo({
        utilization: {
          memory: { total_real: 8_046_216, avail_real: 4_913_480, buffer: 214_732, cached: 2_607_104 },
        },
      }),
    );
    expect(memory).toEqual({ usedMiB: 304, totalMiB: 7858, percent: 4 });
    expect(memoryCaption(memory)).toBe("0.3 / 8 GB");
  });

  test("memory without figures shows dashes", () => {
    const memory = memoryFigures(makeInfo());
    expect(memory.percent).toBe(0);
    expect(memoryCaption(memory)).toBe("— / — GB");
  });

  test.each([
    [
      "the total entry alone when there is one",
      [
        { device: "total", rx: 1_843_200, tx: 412_672 },
        { device: "eth0", rx: 1_736_704, tx: 398_336 },
        { device: "eth1", rx: 106_496, tx: 14_336 },
      ],
      { uploadKBs: 403, downloadKBs: 1800 },
    ],
    [
      "the sum of the interfaces without a total",
      [
        { device: "eth0", rx: 1_736_704, tx: 398_336 },
        { device: "eth1", rx: 106_496, tx: 14_336 },
      ],
      { uploadKBs: 403, downloadKBs: 1800 },
    ],
    ["nothing without a list", undefined, null],
    ["nothing from entries without rates", [{ device: "eth0" }], null],
  ])("network throughput takes %s", (_, network, expected) => {
    expect(throughput(makeInfo({ utilization: { network } }))).toEqual(expected);
  });
});

describe("history bars", () => {
  test("keeps thirty values, newest last", () => {
    let history = emptyHistory();
    history = pushHistory(history, 5);
    expect(history).toHaveLength(30);
    expect(history.at(-1)).toBe(5);
    expect(history.filter((value) => value > 0)).toHaveLength(1);
  });

  test("bars are at least 3 percent and the largest is full", () => {
    const heights = barHeights([0, 50, 100]);
    expect(heights).toEqual([3, 50, 100]);
    expect(barHeights([0, 0])).toEqual([3, 3]);
  });
});

describe("volumes", () => {
  test("names, sizes and percentages", () => {
    const volumes = volumeSummaries(
      makeInfo({
        storage: {
          volumes: [
            { id: "volume_1", size: { total: "4000787030016", used: "1000196757504" }, fs_type: "btrfs" },
            { vol_path: "/volume2", size: { total: 100, used: 95 }, status: "degraded" },
            {},
          ],
        },
      }),
    );
    expect(volumes.map((v) => [v.name, v.total, v.used, v.percent, v.status])).toEqual([
      ["volume_1", "3.6 TB", "932 GB", 25, "normal"],
      ["volume_2", "0 MB", "0 MB", 95, "degraded"],
      ["Volume", "0 B", "0 B", 0, "normal"],
    ]);
    expect(fileSystemLabel(volumes)).toBe("BTRFS");
    expect(storageTotals(volumes)).toEqual({ totalBytes: 4_000_787_030_116, usedBytes: 1_000_196_757_599, percent: 25 });
  });

  test("no volume list gives none and no label", () => {
    expect(volumeSummaries(makeInfo())).toEqual([]);
    expect(fileSystemLabel([])).toBe("");
    expect(storageTotals([]).percent).toBe(0);
  });

  test.each([
    [91, "storage-vol-row__fill storage-vol-row__fill--red"],
    [90, "storage-vol-row__fill storage-vol-row__fill--amber"],
    [71, "storage-vol-row__fill storage-vol-row__fill--amber"],
    [70, "storage-vol-row__fill"],
  ])("a volume %d percent full is drawn %s", (percent, expected) => {
    expect(volumeFillClass(percent)).toBe(expected);
  });
});

describe("disks", () => {
  test("fallbacks by position", () => {
    const disks = diskSummaries(
      makeInfo({
        storage: {
          disks: [
            { id: "sata1", name: "Drive 1", model: "WD40EFPX", vendor: "WDC", status: "normal", temp: 35, size_total: "4000787030016" },
            { smart_status: "warning", temperature: 51 },
          ],
        },
      }),
    );
    expect(disks[0]).toMatchObject({ id: "sata1", model: "WD40EFPX", vendor: "WDC", status: "normal", temp: 35, size: 4_000_787_030_016, slot: 1 });
    expect(disks[1]).toMatchObject({ id: "disk_2", name: "Bay 2", model: "Unknown", vendor: "", status: "warning", temp: 51, slot: 2 });
  });

  test.each([
    ["normal", true],
    ["initialized", true],
    ["warning", false],
    ["failed", false],
    ["critical", false],
  ])("a disk in state %s is healthy: %s", (status, healthy) => {
    expect(isDiskHealthy(status)).toBe(healthy);
  });
});

describe("identity", () => {
  const activeNas = { model: "DS220+", dsm_version: "DSM 7.1", name: "Basement", serial: "S1" };

  test("from the NAS's answer first", () => {
    const who = identity(
      makeInfo({ dsm: { model: "DS923+", version_string: "DSM 7.2.1-69057 Update 5", hostname: "atelier-nas", uptime: 7_200, temperature: 43, serial: "2260PDN738214" } }),
      activeNas,
    );
    expect(who).toEqual({
      model: "DS923+",
      dsmVersion: "DSM 7.2.1-69057 Update 5",
      hostname: "atelier-nas",
      uptime: "2 Hours",
      temperature: 43,
      serial: "2260PDN738214",
    });
  });

  test("the build number when there is no version label", () => {
    expect(identity(makeInfo({ dsm: { version: "69057" } }), activeNas).dsmVersion).toBe("DSM 69057");
  });

  test("from the active server without dsm, and Unknown with neither", () => {
    expect(identity(makeInfo(), activeNas)).toMatchObject({ model: "DS220+", dsmVersion: "DSM 7.1", hostname: "Basement", serial: "S1" });
    expect(identity(null, null)).toMatchObject({ model: "Unknown", dsmVersion: "Unknown", hostname: "", serial: "" });
  });
});

describe("packages", () => {
  test.each([
    [{ status: "running" }, true],
    [{ additional: { status: "running" } }, true],
    [{ additional: { running_status: "running" } }, true],
    [{ additional: { is_running: true } }, true],
    [{ is_running: true }, true],
    [{ status: "stop", is_running: false }, false],
    [{}, false],
  ])("%j counts as running: %s", (pkg, running) => {
    expect(isPackageRunning(pkg)).toBe(running);
  });

  test.each([
    [{ dname: "Hyper Backup", name: "HyperBackup", id: "hb" }, "Hyper Backup"],
    [{ name: "HyperBackup", id: "hb" }, "HyperBackup"],
    [{ id: "hb" }, "hb"],
  ])("%j is named %s", (pkg, name) => {
    expect(packageName(pkg)).toBe(name);
  });
});

// A NAS reply of the wrong shape leaves the Dashboard standing: items that are no objects are
// skipped, members of the wrong type read as absent.
describe("replies of the wrong shape", () => {
  const wrongItems: unknown[] = [null, "text", 7, true, ["nested"]];

  test("packages that are no objects are skipped", () => {
    const info = makeInfo({
      packages: { packages: [...wrongItems, { id: "hb", version: "1.0" }] as never },
    });
    expect(installedPackages(info).map((pkg) => pkg.id)).toEqual(["hb"]);
  });

  test.each<[string, unknown]>([
    ["a text", "many"],
    ["an object", { 0: { id: "hb" } }],
    ["null", null],
    ["a number", 3],
  ])("a package list that is %s reads as empty", (_, packages) => {
    expect(installedPackages(makeInfo({ packages: { packages: packages as never } }))).toEqual([]);
    expect(installedPackages(makeInfo({ packages: packages as never }))).toEqual([]);
  });

  test.each<[unknown, string]>([
    [{ version: "1.2" }, "1.2"],
    [{ version: { major: 1 } }, "—"],
    [{ version: 12 }, "—"],
    [{ version: null }, "—"],
    [{}, "—"],
  ])("package %j shows version %s", (pkg, version) => {
    expect(packageVersion(pkg as never)).toBe(version);
  });

  test("volumes and disks that are no objects are skipped", () => {
    const info = makeInfo({
      storage: {
        volumes: [...wrongItems, { id: "/volume1", size: { total: "100", used: 50 } }] as never,
        disks: [...wrongItems, { id: "sda", temp: "hot", model: 5 }] as never,
      },
    });
    expect(volumeSummaries(info).map((volume) => volume.id)).toEqual(["/volume1"]);
    expect(diskSummaries(info)).toMatchObject([{ id: "sda", temp: 0, model: "Unknown" }]);
  });

  test("identity members of the wrong type fall back", () => {
    const info = makeInfo({ dsm: { model: 920, hostname: ["nas"], uptime: "long" } as never });
    expect(identity(info, null)).toMatchObject({ model: "Unknown", hostname: "", uptime: "" });
  });
});
