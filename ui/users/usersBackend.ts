// The Users & Groups screen's one road to the backend: every command it calls, typed by what
// the screen reads. Answers stay `unknown` until a reader of ./userList or ./accessRules has
// checked them.

import { invoke } from "../frame/commands";
import type { PrivilegeAction, SharePermission, UserCreateArgs, UserEditArgs } from "./types";

export const usersBackend = {
  listUsers: (): Promise<unknown> => invoke("user_list"),
  getUser: (name: string): Promise<unknown> => invoke("user_get", { name }),
  userQuota: (name: string): Promise<unknown> => invoke("user_quota", { name }),
  createUser: (args: UserCreateArgs): Promise<unknown> => invoke("user_create", { ...args }),
  editUser: (args: UserEditArgs): Promise<unknown> => invoke("user_edit", { ...args }),
  deleteUser: (name: string): Promise<unknown> => invoke("user_delete", { name }),
  setUserEnabled: (name: string, enabled: boolean): Promise<unknown> =>
    invoke("user_set_enabled", { name, enabled }),
  listGroups: (): Promise<unknown> => invoke("group_list"),
  listGroupMembers: (group: string): Promise<unknown> => invoke("group_member_list", { group }),

  sharePermissions: (name: string): Promise<unknown> => invoke("share_permissions_by_user", { name }),
  setSharePermission: (shareName: string, userName: string, perm: SharePermission): Promise<unknown> =>
    invoke("share_permission_set", { shareName, userName, perm }),
  listShares: (): Promise<unknown> => invoke("share_list"),
  listApplications: (): Promise<unknown> => invoke("app_priv_list"),
  applicationRules: (appIds: string[]): Promise<unknown> => invoke("app_priv_rules_batch", { appIds }),
  setApplicationRule: (appId: string, userName: string, action: PrivilegeAction): Promise<unknown> =>
    invoke("app_priv_set_rule", { appId, userName, action }),
  volumeQuotas: (name: string): Promise<unknown> => invoke("user_quota_dsm", { name }),
  setQuota: (userName: string, volume: string, quotaMb: number): Promise<unknown> =>
    invoke("user_quota_set", { userName, volume, quotaMb }),
};
