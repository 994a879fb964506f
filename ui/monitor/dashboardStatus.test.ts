import { describe, expect, test } from "vitest";
import { healthBadge, reading, statusBadge, type ReadingInput } from "./dashboardStatus";
import type { SystemInfo } from "./systemInfo";

const answered: SystemInfo = { dsm: { model: "DS923+" }, utilization: {}, storage: {}, packages: {} };
const nothing: SystemInfo = { dsm: null, utilization: null, storage: null, packages: null };
const noDsm: SystemInfo = { ...answered, dsm: null };

describe("whether the figures were read", () => {
  test.each<[string, ReadingInput, string]>([
    ["a fresh answer", { info: answered, error: null, overdue: false, loading: false }, "read"],
    ["before the first answer", { info: null, error: null, overdue: false, loading: true }, "loading"],
    ["a failed call, even with earlier figures", { info: answered, error: "Not connected", overdue: false, loading: false }, "unread"],
    ["an answer in which every request failed", { info: nothing, error: null, overdue: false, loading: false }, "unread"],
    ["a call still running at the next refresh", { info: answered, error: null, overdue: true, loading: false }, "unread"],
    ["a first call still running at the next refresh", { info: null, error: null, overdue: true, loading: true }, "unread"],
    ["an answer where only some requests failed", { info: noDsm, error: null, overdue: false, loading: false }, "read"],
  ])("%s", (_, input, expected) => {
    expect(reading(input)).toBe(expected);
  });
});

describe("badges", () => {
  test.each([
    ["read", "ONLINE"],
    ["loading", "CHECKING"],
    ["unread", "NO ANSWER"],
  ] as const)("status when %s: %s", (state, label) => {
    expect(statusBadge(state).label).toBe(label);
  });

  test.each([
    ["read", answered, 61, "WARNING"],
    ["read", answered, 60, "HEALTHY"],
    ["read", noDsm, 0, "UNKNOWN"],
    ["unread", answered, 43, "UNKNOWN"],
    ["unread", nothing, 0, "UNKNOWN"],
    ["loading", null, 0, "UNKNOWN"],
  ] as const)("health when %s with temperature %#: %s", (state, info, temperature, label) => {
    expect(healthBadge(state, info, temperature).label).toBe(label);
  });
});
