import {
  Archive,
  ClipboardPaste,
  Copy,
  Download,
  FolderPlus,
  Info,
  Pencil,
  QrCode,
  Scissors,
  Share2,
  Trash2,
} from "lucide-react";
import { useEffect, useRef } from "react";
import type { MenuAction, MenuEntry } from "./fileMenu";

const icons: Record<MenuAction, typeof Copy> = {
  download: Download,
  "create-folder": FolderPlus,
  compress: Archive,
  copy: Copy,
  cut: Scissors,
  paste: ClipboardPaste,
  delete: Trash2,
  rename: Pencil,
  share: Share2,
  qr: QrCode,
  properties: Info,
};

export interface FileContextMenuProps {
  x: number;
  y: number;
  entries: readonly MenuEntry[];
  onChoose: (action: MenuAction) => void;
  onClose: () => void;
}

/** A press anywhere outside closes it, as does Escape; a choice acts, then closes it. */
export function FileContextMenu({ x, y, entries, onChoose, onClose }: FileContextMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const press = (event: MouseEvent) => {
      if (!menu.current?.contains(event.target as Node)) onClose();
    };
    const key = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    document.addEventListener("mousedown", press);
    document.addEventListener("keydown", key);
    return () => {
      document.removeEventListener("mousedown", press);
      document.removeEventListener("keydown", key);
    };
  }, [onClose]);

  return (
    <div
      ref={menu}
      className="ctx-menu"
      role="menu"
      style={{ left: x, top: y }}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
    >
      {entries.length === 0 && <div className="ctx-menu__empty">No actions available</div>}
      {entries.map((entry, index) => {
        const Icon = icons[entry.action];
        return (
          <div key={entry.action}>
            {entry.divider && index > 0 && <div className="ctx-menu__divider" role="separator" />}
            <button
              type="button"
              role="menuitem"
              className={`ctx-menu__item${entry.danger ? " ctx-menu__item--danger" : ""}`}
              onClick={() => {
                onChoose(entry.action);
                onClose();
              }}
            >
              <Icon size={14} aria-hidden="true" />
              {entry.label}
            </button>
          </div>
        );
      })}
    </div>
  );
}
