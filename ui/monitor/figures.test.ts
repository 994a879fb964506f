import { describe, expect, test } from "vitest";
import { figure, firstFigure, formatBytes, formatPercent, formatRate, networkTotals } from "./figures";

describe("figures", () => {
  test.each([
    [12, 12],
    [0, 0],
    ["12", 12],
    [" 3.5 ", 3.5],
    ["4000787030016", 4_000_787_030_016],
    ["-2", -2],
    ["12 MB", null],
    ["", null],
    [null, null],
    [undefined, null],
    [true, null],
    [Number.NaN, null],
    [{}, null],
  ])("figure(%j) is %j", (value, expected) => {
    expect(figure(value)).toBe(expected);
  });

  test.each([
    [[undefined, 5], 5],
    [[0, 5], 5],
    [["0", undefined], 0],
    [[undefined, null], null],
    [["7", 5], 7],
  ])("firstFigure(%j) is %j", (values, expected) => {
    expect(firstFigure(...values)).toBe(expected);
  });

  test.each([
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1536, "2 KB"],
    [1_048_576, "1.0 MB"],
    [1_572_864, "1.5 MB"],
    [4_000_787_030_016, "3.6 TB"],
    [1024 ** 6 * 3, "3072.0 PB"],
    [0.4, "0 B"],
    [0, "0 B"],
    [-5, "0 B"],
    [null, "—"],
  ])("formatBytes(%j) is %s", (bytes, expected) => {
    expect(formatBytes(bytes)).toBe(expected);
  });

  test.each([
    [0.5, "1 B/s"],
    [1023, "1023 B/s"],
    [2048, "2.0 KB/s"],
    [1_024_000, "1000.0 KB/s"],
    [1_048_576, "1.0 MB/s"],
    [1024 ** 4 * 2, "2048.0 GB/s"],
    [0, "0 B/s"],
    [-1, "0 B/s"],
    [null, "—"],
  ])("formatRate(%j) is %s", (rate, expected) => {
    expect(formatRate(rate)).toBe(expected);
  });

  test("formatPercent writes one decimal or the dash", () => {
    expect(formatPercent(17)).toBe("17.0%");
    expect(formatPercent(null)).toBe("—");
  });

  test.each([
    ["the total entry alone", [{ device: "total", rx: 300, tx: 30 }, { device: "eth0", rx: 200, tx: 20 }, { device: "eth1", rx: 100, tx: 10 }], { rx: 300, tx: 30 }],
    ["the sum without one", [{ device: "eth0", rx: 200, tx: 20 }, { device: "eth1", rx: "100", tx: 10 }], { rx: 300, tx: 30 }],
    ["zero rates are rates", [{ device: "eth0", rx: 0, tx: 0 }], { rx: 0, tx: 0 }],
    ["no figure at all", [{ device: "eth0" }], null],
    ["an empty list", [], null],
    ["no list", undefined, null],
  ])("networkTotals: %s", (_, entries, expected) => {
    expect(networkTotals(entries)).toEqual(expected);
  });
});
