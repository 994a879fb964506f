// The Users & Groups screen's state and its transitions: the lists, the search, the selected
// user's profile, the context menu and whether the permission tabs are shown.

import type { DsmQuotaUsage, DsmUserEntry } from "./types";
import { protectedNames } from "./userList";

export interface ContextMenuAt {
  x: number;
  y: number;
  name: string;
}

export interface UsersScreenState {
  users: DsmUserEntry[];
  groupCount: number;
  /** Whether the NAS ever gave the lists; until it does their counts are unknown, not 0. */
  usersRead: boolean;
  groupsRead: boolean;
  loading: boolean;
  banner: string | null;
  search: string;
  administrators: ReadonlySet<string>;
  selected: string | null;
  profile: DsmUserEntry | null;
  profileLoading: boolean;
  quotaRows: DsmQuotaUsage[];
  menu: ContextMenuAt | null;
  accessShown: boolean;
}

export const initialUsersScreenState: UsersScreenState = {
  users: [],
  groupCount: 0,
  usersRead: false,
  groupsRead: false,
  loading: true,
  banner: null,
  search: "",
  administrators: protectedNames,
  selected: null,
  profile: null,
  profileLoading: false,
  quotaRows: [],
  menu: null,
  accessShown: false,
};

export interface LoadOutcome {
  /** Undefined when the list could not be read: the old one stays. */
  users?: DsmUserEntry[];
  groupCount?: number;
  administrators: ReadonlySet<string>;
  banner: string | null;
}

export type UsersScreenAction =
  | { type: "loadStarted" }
  | { type: "loaded"; outcome: LoadOutcome }
  | { type: "usersReloaded"; users: DsmUserEntry[] }
  | { type: "banner"; text: string | null }
  | { type: "search"; text: string }
  | { type: "profileOpened"; name: string }
  | { type: "profileLoaded"; name: string; profile: DsmUserEntry; quotaRows: DsmQuotaUsage[] }
  | { type: "panelClosed" }
  | { type: "menuOpened"; menu: ContextMenuAt }
  | { type: "menuClosed" }
  | { type: "accessShown" };

export function usersScreenReducer(state: UsersScreenState, action: UsersScreenAction): UsersScreenState {
  switch (action.type) {
    case "loadStarted":
      return { ...state, loading: true, banner: null };
    case "loaded": {
      const { users, groupCount, administrators, banner } = action.outcome;
      return {
        ...state,
        loading: false,
        users: users ?? state.users,
        groupCount: groupCount ?? state.groupCount,
        usersRead: state.usersRead || users !== undefined,
        groupsRead: state.groupsRead || groupCount !== undefined,
        administrators,
        banner,
      };
    }
    case "usersReloaded":
      return { ...state, users: action.users, usersRead: true };
    case "banner":
      return { ...state, banner: action.text };
    case "search":
      return { ...state, search: action.text };
    case "profileOpened":
      return {
        ...state,
        selected: action.name,
        profile: null,
        profileLoading: true,
        quotaRows: [],
        // Reopening the same user (after an edit, an enable or a disable) keeps the tabs.
        accessShown: action.name === state.selected && state.accessShown,
      };
    case "profileLoaded":
      // A late answer for a user no longer selected is dropped.
      if (action.name !== state.selected) return state;
      return { ...state, profile: action.profile, quotaRows: action.quotaRows, profileLoading: false };
    case "panelClosed":
      return { ...state, selected: null, profile: null, profileLoading: false, quotaRows: [], accessShown: false };
    case "menuOpened":
      return { ...state, menu: action.menu };
    case "menuClosed":
      return state.menu ? { ...state, menu: null } : state;
    case "accessShown":
      return { ...state, accessShown: true };
  }
}
