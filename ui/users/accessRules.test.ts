import { describe, expect, test } from "vitest";
import {
  actionToSend,
  appRowState,
  appState,
  editorMegabytes,
  folderState,
  parseQuotaMb,
  permissionToSend,
  quotaEmptyText,
  ruleRead,
  volumeRows,
} from "./accessRules";

describe("folders", () => {
  test.each([
    [{ is_deny: true, is_writable: true, is_readonly: true }, "deny"],
    [{ is_writable: true, is_readonly: true }, "rw"],
    [{ is_readonly: true }, "ro"],
    [{ is_deny: "true", is_writable: 1 }, "none"],
    [{}, "none"],
  ] as const)("flags %j show %s", (flags, state) => {
    expect(folderState({ name: "f", ...flags })).toBe(state);
  });

  test.each([
    ["ro", "ro", "none"],
    ["ro", "rw", "ro"],
    ["rw", "none", "rw"],
    ["deny", "deny", "none"],
    ["deny", "ro", "deny"],
  ] as const)("pressing %s on a folder in state %s sends %s", (button, current, sent) => {
    expect(permissionToSend(button, current)).toBe(sent);
  });
});

describe("applications", () => {
  const everyone = { entity_type: "everyone", entity_name: "", allow_ip: ["0.0.0.0"], deny_ip: [] };
  test.each([
    ["only an everyone rule", [everyone], "group"],
    ["an own allow rule", [everyone, { entity_type: "user", entity_name: "lena", allow_ip: ["all"], deny_ip: [] }], "allow"],
    ["an own deny rule", [{ entity_type: "user", entity_name: "lena", allow_ip: ["all"], deny_ip: ["all"] }], "deny"],
    ["an own empty rule beside everyone", [everyone, { entity_type: "user", entity_name: "lena" }], "none"],
    ["another user's rule", [{ entity_type: "user", entity_name: "maria", deny_ip: ["all"] }], "none"],
    ["a group rule of the same name", [{ entity_type: "group", entity_name: "lena", deny_ip: ["all"] }], "none"],
    ["no rules", null, "none"],
  ])("%s gives %s", (_, rules, state) => {
    expect(appState(rules, "lena")).toBe(state);
  });

  test.each([
    ["allow", "group", "allow"],
    ["allow", "allow", "remove"],
    ["deny", "allow", "deny"],
    ["deny", "deny", "remove"],
    ["deny", "none", "deny"],
  ] as const)("pressing %s in state %s sends %s", (button, current, action) => {
    expect(actionToSend(button, current)).toBe(action);
  });

  test("a refused read is unknown, never unset", () => {
    const partly = ruleRead({ success: true, data: { a: [] }, errors: { b: { code: 105 } } });
    expect(appRowState(partly, "a", "lena")).toBe("none");
    expect(appRowState(partly, "b", "lena")).toBe("unknown");
    const wholly = ruleRead({ success: false, error: { code: 105 } });
    expect(wholly.error).toEqual({ code: 105 });
    expect(appRowState(wholly, "a", "lena")).toBe("unknown");
    expect(appRowState(ruleRead(undefined), "a", "lena")).toBe("unknown");
  });
});

describe("quotas", () => {
  test.each([
    [
      "volumes of the shared folders, in order, once each",
      [{ vol_path: "/volume2" }, { vol_path: "" }, { vol_path: "/volume1" }, { vol_path: "/volume2" }],
      [{ volume: "/volume1", used_size: 50, quota_value: 200 }],
      [
        { volume: "/volume2", used: 0, quota: 0, fill: 0 },
        { volume: "/volume1", used: 50, quota: 200, fill: 25 },
      ],
    ],
    [
      "without shared folders the quota keys, a later one replacing an earlier",
      [],
      [{ share_name: "vol-a", used_size: 1 }, { volume: "vol-b", used_size: 300, quota_value: 100 }, { share_name: "vol-a", used_size: 7 }],
      [
        { volume: "vol-a", used: 7, quota: 0, fill: 0 },
        { volume: "vol-b", used: 300, quota: 100, fill: 100 },
      ],
    ],
    ["nothing at all", [], [], []],
  ])("rows: %s", (_, shares, quotas, rows) => {
    expect(volumeRows(shares, quotas)).toEqual(rows);
  });

  test.each([
    [1_572_864, "2"],
    [1_048_576 * 2.4, "2"],
    [0, "0"],
  ])("the editor opens %d bytes as %j MB", (bytes, text) => {
    expect(editorMegabytes(bytes)).toBe(text);
  });

  test.each([
    ["", 0],
    ["  ", 0],
    ["0", 0],
    ["1024", 1024],
    [" 12 ", 12],
    ["17592186044415", 17_592_186_044_415],
  ])("%j is accepted as %d MB", (text, megabytes) => {
    expect(parseQuotaMb(text)).toEqual({ ok: true, megabytes });
  });

  test.each(["1e3", "1.9", "-5", "+5", "12abc", "abc", "0x10", "17592186044416"])("%j is refused", (text) => {
    const parsed = parseQuotaMb(text);
    expect(parsed.ok).toBe(false);
    expect(parsed.ok ? "" : parsed.message).toMatch(/whole number|at most/);
  });

  test("without volumes an administrator is unlimited", () => {
    expect(quotaEmptyText(true)).toBe("∞ Unlimited (Admin)");
    expect(quotaEmptyText(false)).toBe("No volumes found");
  });
});
