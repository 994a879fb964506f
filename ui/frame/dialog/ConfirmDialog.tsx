import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import { CircleCheck, Info, Trash2, TriangleAlert, type LucideIcon } from "lucide-react";
import { useModalFocus } from "../focus/useModalFocus";
import { confirmLabel, dialogCloseDelayMs, type DialogVariant } from "./dialogConfig";
import "./ConfirmDialog.css";

export interface ConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  variant?: DialogVariant;
  confirmText?: string;
  cancelText?: string;
  showCancel?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

const variantIcons: Record<DialogVariant, LucideIcon> = {
  danger: Trash2,
  warning: TriangleAlert,
  info: Info,
  success: CircleCheck,
};

type Answer = "confirm" | "cancel";

export function ConfirmDialog({
  open,
  title,
  message,
  variant = "info",
  confirmText,
  cancelText = "Cancel",
  showCancel = true,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const [closing, setClosing] = useState(false);
  const closingRef = useRef(false);
  const timerRef = useRef<number | undefined>(undefined);
  const confirmRef = useRef<HTMLButtonElement>(null);
  const actionsRef = useRef<HTMLDivElement>(null);
  const handlersRef = useRef({ onConfirm, onCancel });
  const boxRef = useRef<HTMLDivElement>(null);
  // Before the confirm button takes the focus, so that the focus goes back to where it was.
  useModalFocus(boxRef, { active: open });

  useLayoutEffect(() => {
    handlersRef.current = { onConfirm, onCancel };
  });

  useEffect(() => () => window.clearTimeout(timerRef.current), []);

  useEffect(() => {
    if (open) confirmRef.current?.focus();
  }, [open]);

  // The first answer wins; the owner hears it once the closing fade has run.
  const answer = useCallback((which: Answer) => {
    if (closingRef.current) return;
    closingRef.current = true;
    setClosing(true);
    timerRef.current = window.setTimeout(() => {
      closingRef.current = false;
      setClosing(false);
      const { onConfirm: confirm, onCancel: cancel } = handlersRef.current;
      if (which === "confirm") confirm();
      else cancel();
    }, dialogCloseDelayMs);
  }, []);

  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        answer("cancel");
      } else if (event.key === "Enter") {
        // A focused button of the dialog answers through its own click, so Enter on Cancel
        // cancels.
        if (actionsRef.current?.contains(document.activeElement)) return;
        event.preventDefault();
        answer("confirm");
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [open, answer]);

  if (!open) return null;

  const Icon = variantIcons[variant];
  const onOverlayClick = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) answer("cancel");
  };

  return createPortal(
    <div
      className={`confirm-overlay${closing ? " confirm-overlay--closing" : ""}`}
      onClick={onOverlayClick}
      role="presentation"
    >
      <div
        className="confirm-dialog"
        ref={boxRef}
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="confirm-dialog-title"
        aria-describedby="confirm-dialog-message"
      >
        <div className={`confirm-dialog__icon confirm-dialog__icon--${variant}`}>
          <Icon size={22} />
        </div>
        <h3 className="confirm-dialog__title" id="confirm-dialog-title">
          {title}
        </h3>
        <p className="confirm-dialog__message" id="confirm-dialog-message">
          {message}
        </p>
        <div className="confirm-dialog__actions" ref={actionsRef}>
          {showCancel && (
            <button
              type="button"
              className="confirm-dialog__btn"
              onClick={() => answer("cancel")}
            >
              {cancelText}
            </button>
          )}
          <button
            type="button"
            ref={confirmRef}
            className={`confirm-dialog__btn confirm-dialog__btn--${variant}`}
            onClick={() => answer("confirm")}
          >
            {confirmLabel(variant, confirmText)}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
