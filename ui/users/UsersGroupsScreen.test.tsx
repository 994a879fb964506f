import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../frame/commands";
import { makeNas, renderFrame } from "../frame/testing/renderFrame";
import type { CompoundReply, NasReply } from "./types";
import { UsersGroupsScreen } from "./UsersGroupsScreen";

interface FakeUser {
  name: string;
  email?: string;
  description?: string;
  expired?: string;
}

const ok = (data: unknown = {}): NasReply => ({ success: true, data });
const refused = (code: number): NasReply & CompoundReply => ({ success: false, error: { code } });

/** A small NAS behind the screen's commands: answers from `users`, refusals by command name. */
function fakeNas(options: { refuse?: Partial<Record<string, number>>; rulesRefused?: boolean } = {}) {
  const users: FakeUser[] = [
    { name: "admin", description: "System default user", expired: "true" },
    { name: "jonas", email: "jonas@atelier.example", description: "Jonas Brandt" },
    { name: "maria", email: "maria@atelier.example", description: "Maria Keller" },
    { name: "tomas", description: "Former intern", expired: "true" },
  ];
  const refuse = options.refuse ?? {};
  const answer = <T extends NasReply>(command: string, then: () => T) =>
    refuse[command] !== undefined ? refused(refuse[command]!) : then();
  const handlers: CommandHandlers = {
    user_list: () => ok({ users: users.map((user) => ({ ...user })), total: users.length }),
    group_list: () => ok({ groups: [{ name: "administrators" }, { name: "users" }, { name: "studio" }] }),
    group_member_list: () => ok({ users: [{ name: "admin" }, { name: "jonas" }] }),
    user_get: ({ name }) =>
      ok({ users: [{ ...users.find((user) => user.name === name), uid: 1027, password_last_change: 0, groups: ["users"] }] }),
    user_quota: () => ok({ volumes: [{ volume: "/volume1", user_used: 512, user_quota: 1024 }] }),
    user_set_enabled: ({ name, enabled }) =>
      answer("user_set_enabled", () => {
        users.find((user) => user.name === name)!.expired = enabled ? "false" : "true";
        return ok();
      }),
    user_delete: ({ name }) =>
      answer("user_delete", () => {
        users.splice(users.findIndex((user) => user.name === name), 1);
        return ok();
      }),
    user_edit: ({ name, email, description }) =>
      answer("user_edit", () => {
        const user = users.find((entry) => entry.name === name)!;
        if (email !== null && email !== undefined) user.email = email;
        if (description !== null && description !== undefined) user.description = description;
        return ok();
      }),
    user_create: ({ name, email, description }) =>
      answer("user_create", () => {
        users.push({ name, email: email ?? "", description: description ?? "", expired: "false" });
        return ok({ name });
      }),
    share_permissions_by_user: () => ({
      success: true,
      data: { shares: [{ name: "photo", is_writable: true }, { name: "projects", is_readonly: true }] },
    }),
    share_list: () => ok({ shares: [{ name: "photo", vol_path: "/volume1" }] }),
    app_priv_list: () => ok({ applications: [{ app_id: "SYNO.Desktop", name: "DSM" }] }),
    app_priv_rules_batch: () =>
      options.rulesRefused
        ? { success: false, error: { code: 105 } }
        : { success: true, data: { "SYNO.Desktop": [{ entity_type: "everyone", entity_name: "" }] } },
    user_quota_dsm: () => ok({ user_quota: [{ volume: "/volume1", used_size: 524_288, quota_value: 1_572_864 }] }),
    share_permission_set: () => answer("share_permission_set", () => ({ success: true })),
    app_priv_set_rule: () => ({ success: true }),
    user_quota_set: () => ({ success: true }),
  };
  return handlers;
}

let mock: InvokeMock | null = null;

afterEach(() => {
  mock?.restore();
  mock = null;
});

function show(handlers: CommandHandlers, viewer = { username: "jonas", is_admin: true }) {
  mock = mockInvoke(handlers);
  renderFrame(<UsersGroupsScreen />, { connection: { activeNas: makeNas(viewer) } });
  return mock;
}

function callsOf(name: string) {
  return mock!.calls.filter((call) => call.name === name).map((call) => call.args);
}

async function openProfile(name: string) {
  await userEvent.click(await screen.findByRole("button", { name }));
  return screen.findByRole("complementary", { name: "Personal" });
}

async function confirm(label: string) {
  const question = await screen.findByRole("alertdialog");
  await userEvent.click(within(question).getByRole("button", { name: label }));
}

describe("the Users & Groups screen", () => {
  test("shows the administrators and users apart, with counters and a search", async () => {
    show(fakeNas());
    const admins = await screen.findByRole("region", { name: "Administrators" });
    expect(within(admins).getAllByRole("button", { pressed: false }).map((card) => card.getAttribute("aria-label"))).toEqual([
      "admin",
      "jonas",
    ]);
    const users = screen.getByRole("region", { name: "Users" });
    expect(within(users).getByRole("button", { name: "tomas" })).toHaveClass("mc--disabled");
    expect(within(admins).getByRole("button", { name: "admin" })).not.toHaveClass("mc--disabled");
    expect(screen.getByText("4 users")).toBeInTheDocument();
    expect(screen.getByText("2 active")).toBeInTheDocument();
    expect(screen.getByText("2 disabled")).toBeInTheDocument();
    expect(screen.getByText("3 groups")).toBeInTheDocument();

    await userEvent.type(screen.getByPlaceholderText("Search users..."), "KELLER");
    expect(screen.queryByRole("region", { name: "Administrators" })).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "maria" })).toBeInTheDocument();
    expect(screen.getByText("4 users")).toBeInTheDocument();
  });

  test("a list the NAS refused is said so in the banner, not shown as empty", async () => {
    show({ ...fakeNas(), user_list: () => refused(105) });
    expect(await screen.findByRole("alert")).toHaveTextContent("The NAS refused to list the users (error 105).");
    // Counts the NAS did not give are not shown as 0.
    expect(screen.queryByText(/users$/)).not.toBeInTheDocument();
    expect(screen.getByText("3 groups")).toBeInTheDocument();
  });

  test("a refused delete is shown with the NAS's error and keeps the panel open", async () => {
    show(fakeNas({ refuse: { user_delete: 105 } }));
    const panel = await openProfile("maria");
    await userEvent.click(await within(panel).findByRole("button", { name: /Delete/ }));
    await confirm("Delete User");
    expect(await screen.findByText("Delete Failed")).toBeInTheDocument();
    expect(screen.getByText(/The NAS refused this change \(error 105\)/)).toBeInTheDocument();
    expect(screen.getByRole("complementary", { name: "Personal" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "maria" })).toBeInTheDocument();
  });

  test("an accepted delete closes the panel and the card goes", async () => {
    show(fakeNas());
    const panel = await openProfile("maria");
    await userEvent.click(await within(panel).findByRole("button", { name: /Delete/ }));
    await confirm("Delete User");
    await waitFor(() => expect(screen.queryByRole("complementary", { name: "Personal" })).not.toBeInTheDocument());
    expect(screen.queryByRole("button", { name: "maria" })).not.toBeInTheDocument();
    expect(callsOf("user_delete")).toEqual([{ name: "maria" }]);
  });

  test("a refused disable says so; the account stays active", async () => {
    show(fakeNas({ refuse: { user_set_enabled: 3106 } }));
    const panel = await openProfile("maria");
    await userEvent.click(await within(panel).findByRole("button", { name: /Disable/ }));
    await confirm("Disable");
    expect(await screen.findByText("Disable Failed")).toBeInTheDocument();
    expect(screen.getByText('{"code":3106}')).toBeInTheDocument();
    expect(callsOf("user_set_enabled")).toEqual([{ name: "maria", enabled: false }]);
    expect(screen.getByRole("button", { name: "maria" })).not.toHaveClass("mc--disabled");
  });

  test("editing clears an e-mail with an empty text and leaves the untouched field out", async () => {
    show(fakeNas());
    const panel = await openProfile("maria");
    await userEvent.click(await within(panel).findByRole("button", { name: /Edit/ }));
    const dialog = await screen.findByRole("dialog", { name: "Edit — maria" });
    await userEvent.clear(within(dialog).getByPlaceholderText("user@example.com"));
    await userEvent.click(within(dialog).getByRole("button", { name: "Save Changes" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(callsOf("user_edit")).toEqual([{ name: "maria", email: "", description: null }]);
  });

  test("a refused create names the NAS's reason and keeps the typed fields", async () => {
    show(fakeNas({ refuse: { user_create: 3100 } }));
    await userEvent.click(await screen.findByRole("button", { name: /Create User/ }));
    const dialog = await screen.findByRole("dialog", { name: "Create New User" });
    await userEvent.type(within(dialog).getByPlaceholderText("username"), " maria ");
    await userEvent.type(within(dialog).getByPlaceholderText(/Min 8 chars/), " Pa$$w0rd! ");
    await userEvent.click(within(dialog).getByRole("button", { name: "Create User" }));
    expect(await screen.findByText("User already exists.")).toBeInTheDocument();
    expect(callsOf("user_create")).toEqual([{ name: "maria", password: " Pa$$w0rd! ", email: "", description: "" }]);
    expect(within(dialog).getByPlaceholderText("username")).toHaveValue(" maria ");
  });

  test("a normal viewer gets no account actions and no details of others", async () => {
    show(fakeNas(), { username: "maria", is_admin: false });
    await screen.findByRole("region", { name: "Users" });
    expect(screen.queryByRole("button", { name: /Create User/ })).not.toBeInTheDocument();
    const panel = await openProfile("tomas");
    expect(within(panel).queryByText("Account")).not.toBeInTheDocument();
    expect(within(panel).queryByRole("button", { name: /View Permissions|Delete|Edit/ })).not.toBeInTheDocument();
    expect(callsOf("user_get")).toEqual([]);
  });
});

describe("the permission tabs", () => {
  async function openTabs(handlers: CommandHandlers) {
    show(handlers);
    const panel = await openProfile("maria");
    await userEvent.click(await within(panel).findByRole("button", { name: /View Permissions/ }));
    return within(await screen.findByLabelText("Permissions"));
  }

  test("pressing the highlighted button takes the permission away; a refusal is shown", async () => {
    const tabs = await openTabs(fakeNas({ refuse: { share_permission_set: 105 } }));
    const readWrite = await tabs.findByRole("button", { name: "Read/Write on photo" });
    expect(readWrite).toHaveClass("ug__perm-action-btn--active-allow");
    await userEvent.click(readWrite);
    expect(callsOf("share_permission_set")).toEqual([{ shareName: "photo", userName: "maria", perm: "none" }]);
    expect(await screen.findByText("Permission Not Changed")).toBeInTheDocument();
    await userEvent.click(tabs.getByRole("button", { name: "Read/Write on projects" }));
    expect(callsOf("share_permission_set")[1]).toEqual({ shareName: "projects", userName: "maria", perm: "rw" });
  });

  test("a privilege read the NAS refused shows Unknown, not unset", async () => {
    const tabs = await openTabs(fakeNas({ rulesRefused: true }));
    await userEvent.click(tabs.getByRole("tab", { name: /Apps/ }));
    expect(await tabs.findByText("Unknown")).toBeInTheDocument();
    expect(tabs.getByText(/The NAS refused to list the application privileges \(error 105\)/)).toBeInTheDocument();
    expect(tabs.queryByRole("button", { name: "Allow DSM" })).not.toBeInTheDocument();
  });

  test("only whole megabytes are sent as a quota", async () => {
    const tabs = await openTabs(fakeNas());
    await userEvent.click(tabs.getByRole("tab", { name: /Quota/ }));
    await userEvent.click(await tabs.findByRole("button", { name: "Edit quota on /volume1" }));
    const field = tabs.getByLabelText("Quota on /volume1 in MB");
    expect(field).toHaveValue("2");
    await userEvent.clear(field);
    await userEvent.type(field, "1.9");
    await userEvent.click(tabs.getByRole("button", { name: "Set" }));
    expect(await tabs.findByRole("alert")).toHaveTextContent(/whole number/);
    expect(callsOf("user_quota_set")).toEqual([]);
    await userEvent.clear(field);
    await userEvent.type(field, "1000");
    await userEvent.click(tabs.getByRole("button", { name: "Set" }));
    await waitFor(() => expect(callsOf("user_quota_set")).toEqual([{ userName: "maria", volume: "/volume1", quotaMb: 1000 }]));
  });
});
