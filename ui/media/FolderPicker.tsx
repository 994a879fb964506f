import { ChevronRight, CircleCheck, Folder, FolderPlus, House, X } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { mediaBackend, type PickerFolder } from "./mediaBackend";
import { lastSegment } from "./storage";

// Picks NAS folders for a library: shares at the root, folders below; each can be selected.

export interface FolderPickerProps {
  /** The card's icon, heading and line above the picker. */
  icon: ReactNode;
  heading: string;
  line: string;
  /** The folders selected when the picker opens. */
  initial: readonly string[];
  /** "video" shows the selection as removable tags, "music" as a list of full paths. */
  variant: "video" | "music";
  onScan: (folders: string[]) => void;
  /** Shown only when the library already holds something. */
  onCancel?: () => void;
}

export function FolderPicker({ icon, heading, line, initial, variant, onScan, onCancel }: FolderPickerProps) {
  const [openPath, setOpenPath] = useState("");
  const [folders, setFolders] = useState<PickerFolder[]>([]);
  const [loading, setLoading] = useState(false);
  const [selected, setSelected] = useState<string[]>(() => [...initial]);

  useEffect(() => {
    let current = true;
    setLoading(true);
    const listing = openPath === "" ? mediaBackend.listShares() : mediaBackend.listFolder(openPath);
    listing
      .then((list) => {
        if (!current) return;
        if (list) setFolders(list);
        else notify({ kind: "error", text: `The NAS would not list ${openPath || "its shared folders"}` });
      })
      .catch((error: unknown) => {
        if (!current) return;
        console.error(variant === "music" ? "[Media] Music picker error:" : "[Media] Picker error:", errorText(error));
        notify({ kind: "error", text: `Folders could not be listed: ${errorText(error)}` });
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [openPath, variant]);

  const toggle = (path: string) =>
    setSelected((list) => (list.includes(path) ? list.filter((p) => p !== path) : [...list, path]));

  return (
    <div className="media__setup">
      <div className="media__setup-header">
        <span className="media__setup-icon">{icon}</span>
        <h2>{heading}</h2>
        <p>{line}</p>
      </div>
      <div className="media__picker">
        <div className="media__picker-nav">
          <button type="button" className="btn btn-ghost btn-sm" onClick={() => setOpenPath("")}>
            <House size={14} /> Root
          </button>
          <span className="media__picker-path">{openPath}</span>
        </div>
        <div className="media__picker-list" aria-busy={loading}>
          {loading ? (
            <div className="media__picker-loading" role="status">
              <span className="media__spinner" aria-hidden="true" /> Loading folders...
            </div>
          ) : (
            folders.map((folder) => {
              const isSelected = selected.includes(folder.path);
              return (
                <div
                  key={folder.path}
                  className={`media__picker-item${isSelected ? " media__picker-item--selected" : ""}`}
                >
                  <button type="button" className="media__picker-item-left" onClick={() => setOpenPath(folder.path)}>
                    <Folder size={16} className="media__picker-folder-icon" />
                    <span>{folder.name}</span>
                    <ChevronRight size={14} className="media__picker-chevron" />
                  </button>
                  <button
                    type="button"
                    className={`media__picker-select-btn${isSelected ? " media__picker-select-btn--active" : ""}`}
                    onClick={() => toggle(folder.path)}
                    aria-pressed={isSelected}
                    aria-label={`${isSelected ? "Unselect" : "Select"} ${folder.path}`}
                  >
                    {isSelected ? <CircleCheck size={14} /> : <FolderPlus size={14} />}
                    {variant === "video" && (isSelected ? " Selected" : " Select")}
                  </button>
                </div>
              );
            })
          )}
        </div>
      </div>
      {selected.length > 0 &&
        (variant === "video" ? (
          <div className="media__selected-folders">
            <span className="media__selected-label">{selected.length} folder(s) selected:</span>
            {selected.map((path) => (
              <span key={path} className="media__selected-tag" title={path}>
                {lastSegment(path)}
                <button type="button" aria-label={`Remove ${path}`} onClick={() => toggle(path)}>
                  <X size={12} />
                </button>
              </span>
            ))}
          </div>
        ) : (
          <div className="media__picker-selected">
            <span className="media__picker-selected-label">Selected ({selected.length}):</span>
            {selected.map((path) => (
              <div key={path} className="media__picker-selected-item">
                <Folder size={12} /> {path}
              </div>
            ))}
          </div>
        ))}
      <div className="media__setup-actions">
        {onCancel && (
          <button type="button" className="btn btn-secondary" onClick={onCancel}>
            Cancel
          </button>
        )}
        <button
          type="button"
          className="btn btn-primary media__scan-btn"
          disabled={selected.length === 0}
          onClick={() => onScan(selected)}
        >
          Start Scanning
        </button>
      </div>
    </div>
  );
}

export function ScanningView({ heading, progress }: { heading: string; progress: string }) {
  return (
    <div className="media__scanning" role="status">
      <div className="media__scanning-spinner">
        <span className="media__scanning-ring" aria-hidden="true" />
      </div>
      <h2>{heading}</h2>
      <p>{progress}</p>
    </div>
  );
}
