import { X } from "lucide-react";
import type { ReactNode } from "react";

/** A modal over a blurred, dimmed background; a click on the background or on ✕ closes it. */
export function UserModal({ title, onClose, children }: { title: string; onClose: () => void; children: ReactNode }) {
  return (
    <div className="ug__modal-backdrop" onClick={onClose}>
      <div
        className="ug__modal"
        role="dialog"
        aria-modal="true"
        aria-label={title}
        onClick={(event) => event.stopPropagation()}
      >
        <header className="ug__modal-header">
          <h3>{title}</h3>
          <button type="button" className="ug__icon-btn" title="Close" aria-label="Close" onClick={onClose}>
            <X size={16} />
          </button>
        </header>
        {children}
      </div>
    </div>
  );
}
