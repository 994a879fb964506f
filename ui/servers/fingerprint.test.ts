import { describe, expect, test } from "vitest";
import { fingerprintGroups } from "./fingerprint";

const sha256 = Array.from({ length: 32 }, (_, i) => i.toString(16).toUpperCase().padStart(2, "0")).join(":");

describe("fingerprint groups", () => {
  test("a SHA-256 fingerprint makes eight groups of four whole bytes that join back to it", () => {
    const groups = fingerprintGroups(sha256);
    expect(groups).toHaveLength(8);
    expect(groups[0]).toBe("00:01:02:03:");
    expect(groups[7]).toBe("1C:1D:1E:1F");
    expect(groups.join("")).toBe(sha256);
    // No group starts or ends inside a byte.
    for (const group of groups) expect(group).toMatch(/^([0-9A-F]{2}:)*[0-9A-F]{2}:?$/);
  });

  test.each([
    ["a count of bytes that is not a multiple of the group", "AA:BB:CC:DD:EE", 4, ["AA:BB:CC:DD:", "EE"]],
    ["one byte", "AA", 4, ["AA"]],
    ["nothing", "", 4, []],
    ["blanks around it", "  AA:BB  ", 1, ["AA:", "BB"]],
  ])("%s", (_, fingerprint, perGroup, expected) => {
    expect(fingerprintGroups(fingerprint, perGroup)).toEqual(expected);
  });
});
