import { useEffect, useRef } from "react";
import { Info, Moon, SlidersHorizontal, Sun, X } from "lucide-react";
import { appVersion } from "../appVersion";
import { useTheme } from "../theme/themeContext";

export interface PreferencesPopoverProps {
  open: boolean;
  onToggle: () => void;
  onClose: () => void;
}

/** The preferences button together with its panel; a press outside both closes the panel. */
export function PreferencesPopover({ open, onToggle, onClose }: PreferencesPopoverProps) {
  const wrapperRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const { theme } = useTheme();

  // Escape closes the panel as its close button does, and the focus goes back to the button
  // that opened it.
  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onClose();
      buttonRef.current?.focus();
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [open, onClose]);

  useEffect(() => {
    if (!open) return;
    const onMouseDown = (event: MouseEvent) => {
      if (!wrapperRef.current?.contains(event.target as Node)) onClose();
    };
    document.addEventListener("mousedown", onMouseDown);
    return () => document.removeEventListener("mousedown", onMouseDown);
  }, [open, onClose]);

  const ThemeGlyph = theme === "dark" ? Moon : Sun;

  return (
    <div className="titlebar__preferences" ref={wrapperRef}>
      <button
        type="button"
        ref={buttonRef}
        className={`titlebar__action${open ? " active" : ""}`}
        title="App Preferences"
        aria-label="App Preferences"
        aria-expanded={open}
        onClick={onToggle}
      >
        <SlidersHorizontal size={14} />
      </button>
      {open && (
        <div className="nas-account-popover" role="dialog" aria-label="App Preferences">
          <div className="nas-account-popover__header">
            <span>App Preferences</span>
            <button
              type="button"
              className="nas-account-popover__close"
              aria-label="Close preferences"
              onClick={onClose}
            >
              <X size={12} />
            </button>
          </div>
          <div className="nas-account-popover__body">
            <div className="nas-account-popover__row">
              <Info size={13} />
              <span className="nas-account-popover__label">Version</span>
              <span className="nas-account-popover__value nas-account-popover__value--accent">
                {appVersion}
              </span>
            </div>
            <div className="nas-account-popover__row">
              <span className="nas-account-popover__blank" />
              <span className="nas-account-popover__label">Platform</span>
              <span className="nas-account-popover__value">Desktop</span>
            </div>
            <div className="nas-account-popover__row">
              <ThemeGlyph size={13} />
              <span className="nas-account-popover__label">Theme</span>
              <span className="nas-account-popover__value">
                {theme === "dark" ? "Dark server" : "Light server"}
              </span>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
