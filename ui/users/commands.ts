// User administration's commands. Plain commands answer the NAS's reply envelope unchanged; the
// compound ones answer it reduced. Every member comes from the NAS, so the screen reads them
// through the checking readers of ./userList and ./accessRules.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";
import type {
  AppRulesReply,
  CompoundReply,
  NasReply,
  PrivilegeAction,
  SharePermission,
  UserCreateArgs,
  UserEditArgs,
} from "./types";

type Name = { name: string };

export const userCommands = {
  user_list: command<NoArgs, NasReply>(),
  user_get: command<Name, NasReply>("name"),
  user_quota: command<Name, NasReply>("name"),
  user_create: command<UserCreateArgs, NasReply>("name", "password", "email", "description"),
  user_edit: command<UserEditArgs, NasReply>("name", "email", "description"),
  user_delete: command<Name, NasReply>("name"),
  user_set_enabled: command<Name & { enabled: boolean }, NasReply>("name", "enabled"),
  group_list: command<NoArgs, NasReply>(),
  group_member_list: command<{ group: string }, NasReply>("group"),
  share_permissions_by_user: command<Name, CompoundReply>("name"),
  share_permission_set: command<{ shareName: string; userName: string; perm: SharePermission }, CompoundReply>(
    "shareName",
    "userName",
    "perm",
  ),
  share_list: command<NoArgs, NasReply>(),
  app_priv_list: command<NoArgs, NasReply>(),
  app_priv_rules_batch: command<{ appIds: string[] }, AppRulesReply>("appIds"),
  user_quota_dsm: command<Name, NasReply>("name"),
  app_priv_set_rule: command<{ appId: string; userName: string; action: PrivilegeAction }, CompoundReply>(
    "appId",
    "userName",
    "action",
  ),
  user_quota_set: command<{ userName: string; volume: string; quotaMb: number }, CompoundReply>(
    "userName",
    "volume",
    "quotaMb",
  ),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof userCommands> {}
}
