import { Ban, LoaderCircle } from "lucide-react";
import { folderState, type FolderState } from "./accessRules";
import type { DsmSharePermission } from "./types";

interface FolderPermissionListProps {
  folders: DsmSharePermission[];
  notice: string | null;
  isBusy: (folder: string) => boolean;
  onSet: (folder: string, button: Exclude<FolderState, "none">, current: FolderState) => void;
}

const buttons = [
  { state: "rw", label: "R/W", title: "Read/Write", active: "ug__perm-action-btn--active-allow" },
  { state: "ro", label: "RO", title: "Read Only", active: "ug__perm-action-btn--active-warn" },
  { state: "deny", label: null, title: "No Access", active: "ug__perm-action-btn--active-deny" },
] as const;

export function FolderPermissionList({ folders, notice, isBusy, onSet }: FolderPermissionListProps) {
  if (notice) return <p className="ug__notice">{notice}</p>;
  if (folders.length === 0) return <p className="ug__empty">No shared folders</p>;
  return (
    <ul className="ug__perm-list" aria-label="Folder permissions">
      {folders.map((folder) => {
        const current = folderState(folder);
        return (
          <li key={folder.name} className="ug__perm-row">
            <span className="ug__perm-name">{folder.name}</span>
            {isBusy(folder.name) ? (
              <LoaderCircle size={14} className="ug__spin" aria-label="Changing" />
            ) : (
              <span className="ug__perm-actions">
                {buttons.map((button) => (
                  <button
                    key={button.state}
                    type="button"
                    className={`ug__perm-action-btn${current === button.state ? ` ${button.active}` : ""}`}
                    title={button.title}
                    aria-label={`${button.title} on ${folder.name}`}
                    aria-pressed={current === button.state}
                    onClick={() => onSet(folder.name, button.state, current)}
                  >
                    {button.label ?? <Ban size={12} />}
                  </button>
                ))}
              </span>
            )}
          </li>
        );
      })}
    </ul>
  );
}
