import { AppWindow, FolderLock, HardDrive, LoaderCircle } from "lucide-react";
import { useCallback, useEffect, useReducer, useRef } from "react";
import type { DialogConfig } from "../frame/dialog/dialogConfig";
import {
  actionToSend,
  appRowState,
  applicationsFrom,
  compoundFrom,
  editorMegabytes,
  outcomeOf,
  parseQuotaMb,
  permissionToSend,
  ruleRead,
  ruleReplyFrom,
  sharePermissionsFrom,
  sharesFrom,
  volumeQuotasFrom,
  volumeRows,
  type AppState,
  type FolderState,
  type RuleRead,
  type VolumeRow,
} from "./accessRules";
import { accessReducer, busyKey, initialAccessState, type AccessLoad, type AccessTab } from "./accessTabsState";
import { AppPrivilegeList } from "./AppPrivilegeList";
import { FolderPermissionList } from "./FolderPermissionList";
import { QuotaEditor } from "./QuotaEditor";
import { refusalDialog, refusedReadText, rejectedDialog, rejectionText, type ChangeKind } from "./refusals";
import { settle, type Settled } from "./settled";
import { usersBackend } from "./usersBackend";

interface PermissionTabsProps {
  userName: string;
  isAdministrator: boolean;
  showDialog: (config: DialogConfig) => Promise<boolean>;
}

const tabs: { id: AccessTab; label: string; icon: typeof FolderLock }[] = [
  { id: "folders", label: "Folders", icon: FolderLock },
  { id: "apps", label: "Apps", icon: AppWindow },
  { id: "quota", label: "Quota", icon: HardDrive },
];

/** The tab's notice when its read was refused or failed, else null. */
function readNotice(what: string, settled: Settled): string | null {
  if (!settled.ok) return `Could not read ${what}: ${settled.text}`;
  const outcome = outcomeOf(settled.value);
  return outcome.ok ? null : refusedReadText(what, outcome.error);
}

interface RulesOutcome {
  read: RuleRead;
  /** The call's own error text when it did not reach an answer. */
  rejected: string | null;
}

function rulesNotice({ read, rejected }: RulesOutcome): string | null {
  if (rejected !== null) return `Could not read the application privileges: ${rejected}`;
  if (read.error !== undefined) return refusedReadText("the application privileges", read.error);
  const refused = Object.keys(read.refused).length;
  return refused > 0 ? `The NAS refused to read the privileges of ${refused} application(s).` : null;
}

async function readRules(appIds: string[]): Promise<RulesOutcome> {
  try {
    return { read: ruleRead(ruleReplyFrom(await usersBackend.applicationRules(appIds))), rejected: null };
  } catch (reason) {
    console.error("[Permissions] Load error:", reason);
    return { read: ruleRead(undefined), rejected: rejectionText(reason) };
  }
}

async function loadAccess(userName: string): Promise<AccessLoad> {
  const [permissions, applications, quotas, shares] = await Promise.all([
    settle(usersBackend.sharePermissions(userName)),
    settle(usersBackend.listApplications()),
    settle(usersBackend.volumeQuotas(userName)),
    settle(usersBackend.listShares()),
  ]);
  for (const settled of [permissions, applications, quotas, shares])
    if (!settled.ok) console.error("[Permissions] Load error:", settled.text);
  const value = (settled: Settled) => (settled.ok ? settled.value : undefined);
  const apps = applicationsFrom(value(applications));
  const rules: RulesOutcome =
    apps.length > 0
      ? await readRules(apps.map((app) => app.app_id))
      : { read: ruleRead({ success: true }), rejected: null };
  return {
    folders: sharePermissionsFrom(compoundFrom(value(permissions))),
    applications: apps,
    rules: rules.read,
    volumeQuotas: volumeQuotasFrom(value(quotas)),
    shares: sharesFrom(value(shares)),
    notices: {
      folders: readNotice("the folder permissions", permissions),
      apps: readNotice("the applications", applications) ?? rulesNotice(rules),
      quota: readNotice("the quotas", quotas),
    },
  };
}

export function PermissionTabs({ userName, isAdministrator, showDialog }: PermissionTabsProps) {
  const [state, dispatch] = useReducer(accessReducer, initialAccessState);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    void loadAccess(userName).then((load) => {
      if (mounted.current) dispatch({ type: "loaded", load });
    });
    return () => {
      mounted.current = false;
    };
  }, [userName]);

  // One change on one row: busy while it runs, the NAS's refusal shown, a re-read on success.
  const change = useCallback(
    async (kind: ChangeKind, key: string, send: () => Promise<unknown>, reread: () => Promise<void>, logPrefix: string) => {
      dispatch({ type: "busy", key, running: true });
      try {
        const outcome = outcomeOf(await send());
        if (outcome.ok) await reread();
        else void showDialog(refusalDialog(kind, outcome.error));
      } catch (reason) {
        console.error(logPrefix, reason);
        void showDialog(rejectedDialog(kind, rejectionText(reason)));
      } finally {
        if (mounted.current) dispatch({ type: "busy", key, running: false });
      }
    },
    [showDialog],
  );

  const setFolder = (folder: string, button: Exclude<FolderState, "none">, current: FolderState) =>
    void change(
      "permission",
      busyKey("share", folder),
      () => usersBackend.setSharePermission(folder, userName, permissionToSend(button, current)),
      async () => {
        const reply = compoundFrom(await usersBackend.sharePermissions(userName));
        if (reply.success && mounted.current) dispatch({ type: "folders", folders: sharePermissionsFrom(reply) });
      },
      "[SharePerm] Set error:",
    );

  const setApp = (appId: string, button: "allow" | "deny", current: AppState) =>
    void change(
      "privilege",
      appId,
      () => usersBackend.setApplicationRule(appId, userName, actionToSend(button, current)),
      async () => {
        const { read } = await readRules(state.applications.map((app) => app.app_id));
        if (read.error === undefined && mounted.current) dispatch({ type: "rules", rules: read });
      },
      "[AppPriv] Set error:",
    );

  const setQuota = () => {
    const editor = state.editor;
    if (!editor) return;
    const parsed = parseQuotaMb(editor.text);
    if (!parsed.ok) {
      dispatch({ type: "editorRefused", message: parsed.message });
      return;
    }
    void change(
      "quota",
      busyKey("quota", editor.volume),
      () => usersBackend.setQuota(userName, editor.volume, parsed.megabytes),
      async () => {
        const reply = await usersBackend.volumeQuotas(userName);
        if (outcomeOf(reply).ok && mounted.current)
          dispatch({ type: "volumeQuotas", volumeQuotas: volumeQuotasFrom(reply) });
      },
      "[Quota] Set error:",
    ).then(() => {
      if (mounted.current) dispatch({ type: "editorClosed" });
    });
  };

  const rows = volumeRows(state.shares, state.volumeQuotas);
  return (
    <div className="ug__perm" aria-label="Permissions">
      <div className="ug__perm-tabs" role="tablist">
        {tabs.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={state.tab === id}
            className={`ug__perm-tab${state.tab === id ? " ug__perm-tab--active" : ""}`}
            onClick={() => dispatch({ type: "tab", tab: id })}
          >
            <Icon size={13} /> {label}
          </button>
        ))}
      </div>
      {state.loading ? (
        <div className="ug__loading ug__loading--small">
          <LoaderCircle size={16} className="ug__spin" /> Loading...
        </div>
      ) : state.tab === "folders" ? (
        <FolderPermissionList
          folders={state.folders}
          notice={state.notices.folders}
          isBusy={(folder) => state.busy.has(busyKey("share", folder))}
          onSet={setFolder}
        />
      ) : state.tab === "apps" ? (
        <AppPrivilegeList
          applications={state.applications}
          notice={state.notices.apps}
          stateOf={(appId) => appRowState(state.rules, appId, userName)}
          isBusy={(appId) => state.busy.has(appId)}
          onSet={setApp}
        />
      ) : (
        <QuotaEditor
          rows={rows}
          notice={state.notices.quota}
          isAdministrator={isAdministrator}
          editor={state.editor}
          isBusy={(volume) => state.busy.has(busyKey("quota", volume))}
          onToggle={(row: VolumeRow) =>
            dispatch({ type: "editorToggled", volume: row.volume, text: editorMegabytes(row.quota) })
          }
          onType={(text) => dispatch({ type: "editorTyped", text })}
          onSet={setQuota}
        />
      )}
    </div>
  );
}
