import { Check, CircleHelp, LoaderCircle, X } from "lucide-react";
import type { AppState } from "./accessRules";
import type { DsmAppEntry } from "./types";

interface AppPrivilegeListProps {
  applications: DsmAppEntry[];
  notice: string | null;
  stateOf: (appId: string) => AppState;
  isBusy: (appId: string) => boolean;
  onSet: (appId: string, button: "allow" | "deny", current: AppState) => void;
}

export function AppPrivilegeList({ applications, notice, stateOf, isBusy, onSet }: AppPrivilegeListProps) {
  if (applications.length === 0) return <p className={notice ? "ug__notice" : "ug__empty"}>{notice ?? "No applications"}</p>;
  return (
    <>
      {notice && <p className="ug__notice">{notice}</p>}
      <ul className="ug__perm-list" aria-label="Application privileges">
        {applications.map((app) => {
          const state = stateOf(app.app_id);
          const label = app.name ?? app.app_id;
          return (
            <li key={app.app_id} className="ug__perm-row">
              <span className="ug__perm-name">{label}</span>
              {isBusy(app.app_id) ? (
                <LoaderCircle size={14} className="ug__spin" aria-label="Changing" />
              ) : state === "unknown" ? (
                // The NAS would not say what holds now, so no button claims a state.
                <span className="ug__perm-unknown" title="The NAS refused to read this privilege">
                  <CircleHelp size={14} /> Unknown
                </span>
              ) : (
                <span className="ug__perm-actions">
                  <button
                    type="button"
                    className={`ug__perm-action-btn${state === "allow" ? " ug__perm-action-btn--active-allow" : ""}`}
                    title="Allow"
                    aria-label={`Allow ${label}`}
                    aria-pressed={state === "allow"}
                    onClick={() => onSet(app.app_id, "allow", state)}
                  >
                    <Check size={12} />
                  </button>
                  <button
                    type="button"
                    className={`ug__perm-action-btn${state === "deny" ? " ug__perm-action-btn--active-deny" : ""}`}
                    title="Deny"
                    aria-label={`Deny ${label}`}
                    aria-pressed={state === "deny"}
                    onClick={() => onSet(app.app_id, "deny", state)}
                  >
                    <X size={12} />
                  </button>
                </span>
              )}
            </li>
          );
        })}
      </ul>
    </>
  );
}
