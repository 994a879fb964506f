import { describe, expect, test } from "vitest";
import {
  cpuLoad,
  diskActivity,
  gaugeTone,
  interfaceRates,
  memoryLoad,
  physicalDisks,
  volumeCards,
  volumeTone,
} from "./resourceFigures";
import type { UtilizationData } from "./systemInfo";

const memory = {
  total_real: 8_046_216,
  avail_real: 4_913_480,
  buffer: 214_732,
  cached: 2_607_104,
  total_swap: 6_710_828,
  avail_swap: 6_598_012,
};

describe("CPU and memory", () => {
  test.each([
    ["user and system", { user_load: 12, system_load: 5 }, { percent: 17, user: 12, system: 5, idle: 83 }],
    ["capped at 100", { user_load: 70, system_load: 45 }, { percent: 100, user: 70, system: 45, idle: 0 }],
    ["decimal texts", { user_load: "12.5", system_load: "5" }, { percent: 17.5, user: 12.5, system: 5, idle: 82.5 }],
    ["one load missing", { user_load: 4 }, { percent: 4, user: 4, system: null, idle: 96 }],
    ["an idle NAS", { user_load: 0, system_load: 0 }, { percent: 0, user: 0, system: 0, idle: 100 }],
  ])("CPU: %s", (_, cpu, expected) => {
    expect(cpuLoad({ cpu })).toEqual(expected);
  });

  test.each([
    ["no utilization", null],
    ["no cpu member", {}],
    ["loads that are no numbers", { cpu: { user_load: "busy" } }],
  ])("CPU unavailable: %s", (_, utilization) => {
    expect(cpuLoad(utilization as UtilizationData | null)).toBeNull();
  });

  test("memory in use leaves out the free part, buffers and cache; swap used is total less free", () => {
    const load = memoryLoad({ memory });
    expect(load?.usedBytes).toBe((8_046_216 - 4_913_480 - 214_732 - 2_607_104) * 1024);
    expect(load?.totalBytes).toBe(8_046_216 * 1024);
    expect(load?.percent).toBeCloseTo(3.864, 3);
    expect(load?.swap).toEqual({ usedBytes: (6_710_828 - 6_598_012) * 1024, totalBytes: 6_710_828 * 1024 });
  });

  test.each([
    ["used_swap", { total_swap: 100, used_swap: 40 }, { usedBytes: 40 * 1024, totalBytes: 100 * 1024 }],
    ["the other names", { swap_total: 100, swap_used: 30 }, { usedBytes: 30 * 1024, totalBytes: 100 * 1024 }],
    ["no used figure at all", { total_swap: 100 }, { usedBytes: null, totalBytes: 100 * 1024 }],
    ["no swap", { total_swap: 0 }, null],
  ])("swap from %s", (_, swap, expected) => {
    const load = memoryLoad({ memory: { total_real: 1000, avail_real: 500, ...swap } });
    expect(load?.swap).toEqual(expected);
  });

  test.each([
    ["no memory member", {}],
    ["no total", { memory: { avail_real: 5 } }],
    ["a total of 0", { memory: { total_real: 0, avail_real: 0 } }],
    ["no free figure", { memory: { total_real: 1000 } }],
  ])("memory unavailable: %s", (_, utilization) => {
    expect(memoryLoad(utilization)).toBeNull();
  });
});

describe("interfaces and disks", () => {
  test("interface cards in the NAS's order, without its total entry", () => {
    const cards = interfaceRates({
      network: [
        { device: "total", rx: 300, tx: 30 },
        { device: "eth0", rx: 200, tx: "20" },
        { rx: 100 },
      ],
    });
    expect(cards.map(({ name, rx, tx }) => ({ name, rx, tx }))).toEqual([
      { name: "eth0", rx: 200, tx: 20 },
      { name: "eth2", rx: 100, tx: null },
    ]);
  });

  const disk = { device: "sata1", display_name: "Drive 1", read_byte: 2_621_440, write_byte: 524_288, read_access: 41, write_access: 12, utilization: 9 };
  const expected = { name: "sata1", read: 2_621_440, write: 524_288, readOps: 41, writeOps: 12, busy: 9 };

  test.each([
    ["DSM 7's object with a total", { disk: [disk], total: { ...disk, device: "total" } }],
    ["a list", [disk]],
    ["a list with a total entry", [disk, { ...disk, device: "total" }]],
  ])("disk activity from %s: bytes per second, operations beside", (_, activity) => {
    const cards = diskActivity({ disk: activity });
    expect(cards.map(({ key: _key, ...card }) => card)).toEqual([expected]);
  });

  test.each([
    ["no disk member", undefined],
    ["an object without a list", { total: disk }],
    ["something else", "busy"],
  ])("no disk cards from %s", (_, activity) => {
    expect(diskActivity({ disk: activity } as UtilizationData)).toEqual([]);
  });

  test("a disk without rates or busy figure shows them unavailable, not as 0; names fall back", () => {
    const [first, second] = diskActivity({ disk: [{ display_name: "Drive 2", read_access: 3 }, { utilization: 0 }] });
    expect(first).toMatchObject({ name: "Drive 2", read: null, write: null, readOps: 3, busy: null });
    expect(second).toMatchObject({ name: "disk2", busy: 0 });
  });
});

describe("storage cards", () => {
  test("volumes from vol_info when volumes are missing, sizes from either member", () => {
    const cards = volumeCards({
      vol_info: [
        { vol_path: "/volume2", total_size: "4000787030016", used_size: "3800000000000", status: "Degraded", fs_type: "ext4" },
        { id: "volume_3", size: { total: 1000, used: 0 }, raid_type: "raid_5" },
        {},
      ],
    });
    expect(cards.map(({ key: _key, ...card }) => card)).toEqual([
      { name: "/volume2", usedBytes: 3_800_000_000_000, totalBytes: 4_000_787_030_016, percent: (3.8e12 / 4_000_787_030_016) * 100, status: "Degraded", raidType: "ext4" },
      { name: "volume_3", usedBytes: 0, totalBytes: 1000, percent: 0, status: "normal", raidType: "raid_5" },
      { name: "Volume 3", usedBytes: null, totalBytes: null, percent: null, status: "normal", raidType: "" },
    ]);
  });

  test("physical disks from disk_info; status words as they are, their class in lower case", () => {
    const disks = physicalDisks({
      disk_info: [
        { name: "Drive 1", status: "Initialized", model: "ST8000VN004", temp: "56", size_total: "8001563222016", smart_status: "normal" },
        { id: "sata2", status: "not in use", temperature: 34, smart_status: "warning" },
        {},
      ],
    });
    expect(disks.map(({ key: _key, ...disk }) => disk)).toEqual([
      { name: "Drive 1", status: "Initialized", statusClass: "resmon__phys-status--initialized", model: "ST8000VN004", sizeBytes: 8_001_563_222_016, temperature: 56, hot: true, smart: "normal", smartOk: true },
      { name: "sata2", status: "not in use", statusClass: "resmon__phys-status--not-in-use", model: "Unknown", sizeBytes: null, temperature: 34, hot: false, smart: "warning", smartOk: false },
      { name: "Disk 3", status: "Normal", statusClass: "resmon__phys-status--normal", model: "Unknown", sizeBytes: null, temperature: null, hot: false, smart: null, smartOk: false },
    ]);
  });
});

describe("colour thresholds", () => {
  test.each([
    [95, "hot"],
    [90.1, "hot"],
    [90, "warm"],
    [75, "warm"],
    [70, "cpu"],
    [50, "cpu"],
    [null, "cpu"],
  ])("a gauge at %j is %s", (percent, tone) => {
    expect(gaugeTone(percent, "cpu")).toBe(tone);
  });

  test.each([
    [92, "hot"],
    [80, "warm"],
    [75, "ok"],
    [50, "ok"],
    [null, "ok"],
  ])("a volume at %j is %s", (percent, tone) => {
    expect(volumeTone(percent)).toBe(tone);
  });
});
