import { describe, expect, test } from "vitest";
import type { DsmUserEntry } from "./types";
import {
  administratorSet,
  counters,
  detailsAllowed,
  filterUsers,
  listProfile,
  memberNames,
  profileFrom,
  quotaRowView,
  quotaRowsFrom,
  splitCards,
  usersFrom,
} from "./userList";

const users: DsmUserEntry[] = [
  { name: "admin", description: "System default user", expired: "true" },
  { name: "maria", email: "Maria@Atelier.example", description: "Maria Keller" },
  { name: "jonas", email: "jonas@atelier.example" },
  { name: "tomas", description: "Former intern", expired: "true" },
  { name: "lena", expired: "false" },
];

describe("the lists", () => {
  test.each([
    ["", ["admin", "maria", "jonas", "tomas", "lena"]],
    ["MARIA", ["maria"]],
    ["atelier", ["maria", "jonas"]],
    ["intern", ["tomas"]],
    ["nobody", []],
  ])("search %j keeps %j", (search, names) => {
    expect(filterUsers(users, search).map((user) => user.name)).toEqual(names);
  });

  test("counters count all users, not the filtered ones", () => {
    expect(counters(users, 4)).toEqual({ users: 5, active: 3, disabled: 2, groups: 4 });
  });

  test.each([
    ["the group lookup worked", { username: "jonas", isAdmin: true }, ["demo", "jonas", ""], ["admin", "root", "jonas", "demo"]],
    ["the lookup failed", { username: "jonas", isAdmin: true }, [], ["admin", "root", "jonas"]],
    ["a normal viewer", { username: "lena", isAdmin: false }, [], ["admin", "root"]],
  ])("administrators when %s", (_, viewer, members, expected) => {
    expect([...administratorSet(viewer, members)].sort()).toEqual([...expected].sort());
  });

  test("cards split by the administrator set, in list order", () => {
    const { admins, others } = splitCards(users, new Set(["admin", "root", "jonas"]));
    expect(admins.map((user) => user.name)).toEqual(["admin", "jonas"]);
    expect(others.map((user) => user.name)).toEqual(["maria", "tomas", "lena"]);
  });

  test.each([
    ["admin viewer, another user", "maria", { username: "jonas", isAdmin: true }, true],
    ["normal viewer, own account", "lena", { username: "lena", isAdmin: false }, true],
    ["normal viewer, another user", "maria", { username: "lena", isAdmin: false }, false],
  ])("details: %s", (_, name, viewer, allowed) => {
    expect(detailsAllowed(name, viewer)).toBe(allowed);
  });

  test.each([
    ["members as texts", { success: true, data: { members: ["demo", "", "jonas"] } }, ["demo", "jonas"]],
    ["users as objects", { success: true, data: { users: [{ name: "demo" }, { uid: 3 }, "jonas"] } }, ["demo", "jonas"]],
    ["a refusal", { success: false, error: { code: 105 } }, []],
    ["no reply", undefined, []],
  ])("member names from %s", (_, reply, names) => {
    expect(memberNames(reply)).toEqual(names);
  });

  test("users without a text name are not shown; a refused list gives none", () => {
    expect(usersFrom({ success: true, data: { users: [{ name: "a" }, { uid: 1 }, null] } })).toEqual([{ name: "a" }]);
    expect(usersFrom({ success: false, data: { users: [{ name: "a" }] } })).toEqual([]);
  });
});

describe("the profile", () => {
  test.each([
    [
      "the first of users",
      { success: true, data: { users: [{ name: "maria", uid: 1027, email: "m@x", expired: "false", password_last_change: 0, groups: ["users", 5] }] } },
      { name: "maria", uid: 1027, email: "m@x", expired: "false", password_last_change: 0, groups: ["users"] },
    ],
    ["data itself", { success: true, data: { description: "d" } }, { name: "sel", description: "d", groups: [] }],
    ["a refusal", { success: false, error: { code: 105 } }, null],
  ])("from %s", (_, reply, profile) => {
    expect(profileFrom(reply, "sel")).toEqual(profile);
  });

  test("without details the list's name and description", () => {
    expect(listProfile(users, "tomas")).toEqual({ name: "tomas", description: "Former intern" });
    expect(listProfile(users, "ghost")).toEqual({ name: "ghost" });
  });

  test.each([
    ["shares", { success: true, data: { shares: [{ share: "a" }], volumes: [{ volume: "b" }] } }, [{ share: "a" }]],
    ["volumes", { success: true, data: { volumes: [{ volume: "b" }] } }, [{ volume: "b" }]],
    ["data as a list", { success: true, data: [{ volume: "c" }] }, [{ volume: "c" }]],
    ["data without a list", { success: true, data: { total: 0 } }, []],
    ["a refusal", { success: false }, []],
  ])("quota rows from %s", (_, reply, rows) => {
    expect(quotaRowsFrom(reply)).toEqual(rows);
  });

  test.each([
    [{ share: "photo", share_used: 512, share_quota: 1024, user_used: 1, user_quota: 2 }, 0, { label: "photo", percent: 50, used: "512 B", limit: "1 KB" }],
    [{ volume: "/volume1", user_used: 3 * 1024 ** 3, user_quota: 2 * 1024 ** 3 }, 0, { label: "/volume1", percent: 100, used: "3.00 GB", limit: "2.00 GB" }],
    [{ user_used: 10, user_quota: 0 }, 1, { label: "Volume 2", percent: 0, used: "10 B", limit: "No Limit" }],
    [{}, 0, { label: "Volume 1", percent: 0, used: "0 B", limit: "No Limit" }],
  ])("quota row %j", (row, index, view) => {
    expect(quotaRowView(row, index)).toEqual(view);
  });
});
