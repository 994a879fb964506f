// The permission tabs' state and its transitions: what View Permissions loaded, which rows are
// busy, and the quota editor.

import type { RuleRead } from "./accessRules";
import type { DsmAppEntry, DsmShare, DsmSharePermission, DsmVolumeQuota } from "./types";

export type AccessTab = "folders" | "apps" | "quota";

export interface QuotaEditor {
  volume: string;
  text: string;
  /** Why the typed text was not sent. */
  message: string | null;
}

/** What a tab could not read, worded for the tab itself. */
export interface TabNotices {
  folders: string | null;
  apps: string | null;
  quota: string | null;
}

/** What View Permissions reads. */
export interface AccessLoad {
  folders: DsmSharePermission[];
  applications: DsmAppEntry[];
  rules: RuleRead;
  volumeQuotas: DsmVolumeQuota[];
  shares: DsmShare[];
  notices: TabNotices;
}

export interface AccessState extends AccessLoad {
  tab: AccessTab;
  loading: boolean;
  /** Rows whose change is running: "share-" and the folder, the application id, "quota-" and the volume. */
  busy: ReadonlySet<string>;
  editor: QuotaEditor | null;
}

export const noNotices: TabNotices = { folders: null, apps: null, quota: null };

export const initialAccessState: AccessState = {
  tab: "folders",
  loading: true,
  folders: [],
  applications: [],
  rules: { rules: {}, refused: {}, error: undefined },
  volumeQuotas: [],
  shares: [],
  notices: noNotices,
  busy: new Set(),
  editor: null,
};

export type AccessAction =
  | { type: "loaded"; load: AccessLoad }
  | { type: "tab"; tab: AccessTab }
  | { type: "busy"; key: string; running: boolean }
  | { type: "folders"; folders: DsmSharePermission[] }
  | { type: "rules"; rules: RuleRead }
  | { type: "volumeQuotas"; volumeQuotas: DsmVolumeQuota[] }
  | { type: "editorToggled"; volume: string; text: string }
  | { type: "editorTyped"; text: string }
  | { type: "editorRefused"; message: string }
  | { type: "editorClosed" };

export function accessReducer(state: AccessState, action: AccessAction): AccessState {
  switch (action.type) {
    case "loaded":
      return { ...state, ...action.load, loading: false };
    case "tab":
      return { ...state, tab: action.tab };
    case "busy": {
      // Every running change keeps its own spinner until it ends.
      const busy = new Set(state.busy);
      if (action.running) busy.add(action.key);
      else busy.delete(action.key);
      return { ...state, busy };
    }
    case "folders":
      return { ...state, folders: action.folders };
    case "rules":
      return { ...state, rules: action.rules };
    case "volumeQuotas":
      return { ...state, volumeQuotas: action.volumeQuotas };
    case "editorToggled":
      return {
        ...state,
        editor:
          state.editor?.volume === action.volume
            ? null
            : { volume: action.volume, text: action.text, message: null },
      };
    case "editorTyped":
      return state.editor ? { ...state, editor: { ...state.editor, text: action.text, message: null } } : state;
    case "editorRefused":
      return state.editor ? { ...state, editor: { ...state.editor, message: action.message } } : state;
    case "editorClosed":
      return { ...state, editor: null };
  }
}

export function busyKey(kind: "share" | "quota", name: string): string {
  return `${kind}-${name}`;
}
