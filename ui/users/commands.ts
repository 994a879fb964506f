// User administration's commands. Results typed `unknown` are refined as the screens are built.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";

type Name = { name: string };

export const userCommands = {
  user_list: command<NoArgs>(),
  user_get: command<Name>("name"),
  user_quota: command<Name>("name"),
  user_create: command<Name & { password: string; email?: string | null; description?: string | null }>(
    "name",
    "password",
    "email",
    "description",
  ),
  user_edit: command<Name & { email?: string | null; description?: string | null }>("name", "email", "description"),
  user_delete: command<Name>("name"),
  user_set_enabled: command<Name & { enabled: boolean }>("name", "enabled"),
  group_list: command<NoArgs>(),
  group_member_list: command<{ group: string }>("group"),
  share_permissions_by_user: command<Name>("name"),
  share_permission_set: command<{ shareName: string; userName: string; perm: string }>("shareName", "userName", "perm"),
  share_list: command<NoArgs>(),
  app_priv_list: command<NoArgs>(),
  app_priv_rules_batch: command<{ appIds: string[] }>("appIds"),
  user_quota_dsm: command<Name>("name"),
  app_priv_set_rule: command<{ appId: string; userName: string; action: string }>("appId", "userName", "action"),
  user_quota_set: command<{ userName: string; volume: string; quotaMb: number }>("userName", "volume", "quotaMb"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof userCommands> {}
}
