// The Users & Groups screen's one road to the backend: every command it calls. The answers are
// the NAS's, so the screen reads them through the checking readers of ./userList and
// ./accessRules.

import { invoke } from "../frame/commands";
import "./commands";
import type { PrivilegeAction, SharePermission, UserCreateArgs, UserEditArgs } from "./types";

export const usersBackend = {
  listUsers: () => invoke("user_list"),
  getUser: (name: string) => invoke("user_get", { name }),
  userQuota: (name: string) => invoke("user_quota", { name }),
  createUser: (args: UserCreateArgs) => invoke("user_create", args),
  editUser: (args: UserEditArgs) => invoke("user_edit", args),
  deleteUser: (name: string) => invoke("user_delete", { name }),
  setUserEnabled: (name: string, enabled: boolean) => invoke("user_set_enabled", { name, enabled }),
  listGroups: () => invoke("group_list"),
  listGroupMembers: (group: string) => invoke("group_member_list", { group }),

  sharePermissions: (name: string) => invoke("share_permissions_by_user", { name }),
  setSharePermission: (shareName: string, userName: string, perm: SharePermission) =>
    invoke("share_permission_set", { shareName, userName, perm }),
  listShares: () => invoke("share_list"),
  listApplications: () => invoke("app_priv_list"),
  applicationRules: (appIds: string[]) => invoke("app_priv_rules_batch", { appIds }),
  setApplicationRule: (appId: string, userName: string, action: PrivilegeAction) =>
    invoke("app_priv_set_rule", { appId, userName, action }),
  volumeQuotas: (name: string) => invoke("user_quota_dsm", { name }),
  setQuota: (userName: string, volume: string, quotaMb: number) =>
    invoke("user_quota_set", { userName, volume, quotaMb }),
};
