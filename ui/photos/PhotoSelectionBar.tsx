import { Download, FolderMinus, FolderPlus, Share2, Trash2, X } from "lucide-react";
import type { SelectionAction } from "./photoActions";

export interface PhotoSelectionBarProps {
  count: number;
  actions: readonly SelectionAction[];
  onClear: () => void;
  onAction: (action: SelectionAction) => void;
}

const labels: Record<SelectionAction, { text: string; icon: typeof X; danger?: boolean }> = {
  "add-to-album": { text: "Add to album", icon: FolderPlus },
  "remove-from-album": { text: "Remove from album", icon: FolderMinus },
  share: { text: "Share", icon: Share2 },
  download: { text: "Download", icon: Download },
  delete: { text: "Delete", icon: Trash2, danger: true },
};

export function PhotoSelectionBar({ count, actions, onClear, onAction }: PhotoSelectionBarProps) {
  return (
    <div className="photos__selection-bar" role="toolbar" aria-label="Selection">
      <button type="button" className="photos__selection-count" onClick={onClear} aria-label="Clear selection">
        <X size={14} aria-hidden="true" /> {count} selected
      </button>
      {actions.map((action) => {
        const { text, icon: Icon, danger } = labels[action];
        return (
          <button
            key={action}
            type="button"
            className={`btn btn-ghost${danger ? " danger" : ""}`}
            onClick={() => onAction(action)}
          >
            <Icon size={14} aria-hidden="true" /> {text}
          </button>
        );
      })}
    </div>
  );
}
