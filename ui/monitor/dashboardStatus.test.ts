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
    ["read", "online", "ONLINE"],
    ["loading", "online", "CHECKING"],
    ["read", "connecting", "CHECKING"],
    ["unread", "offline", "OFFLINE"],
    // Between the Dashboard's reading and the store taking it in, the badge never says online.
    ["unread", "online", "OFFLINE"],
    ["read", "offline", "OFFLINE"],
  ] as const)("status when %s and the server is %s: %s", (state, status, label) => {
    expect(statusBadge(state, status).label).toBe(label);
  });

  const admin = { loading: false, isAdmin: true };
  const user = { loading: false, isAdmin: false };
  const noStorage: SystemInfo = { ...answered, storage: null };
  test.each([
    ["read", answered, 61, admin, "WARNING", undefined],
    ["read", answered, 60, admin, "HEALTHY", undefined],
    ["read", noDsm, 0, admin, "UNKNOWN", "Not given by the NAS"],
    ["read", noStorage, 40, user, "UNKNOWN", "Administrators only"],
    ["unread", answered, 43, admin, "UNKNOWN", "Not read"],
    ["unread", nothing, 0, admin, "UNKNOWN", "Not read"],
    ["loading", null, 0, { loading: true, isAdmin: true }, "UNKNOWN", "Loading..."],
  ] as const)("health when %s with temperature %#: %s", (state, info, temperature, context, label, reason) => {
    const badge = healthBadge(state, info, temperature, context);
    expect(badge.label).toBe(label);
    expect(badge.reason).toBe(reason);
  });
});
