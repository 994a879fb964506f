import { useCallback, useState } from "react";
import { Bell, ChevronDown, ChevronUp, Minus, Moon, Sun, X } from "lucide-react";
import { AppLogo } from "../AppLogo";
import { otherTheme } from "../theme/theme";
import { useTheme } from "../theme/themeContext";
import { PreferencesPopover } from "./PreferencesPopover";
import { closeWindow, minimizeWindow, toggleMaximized } from "./windowControls";
import "./TitleBar.css";

function WindowButtons() {
  const [windowMaximized, setWindowMaximized] = useState(false);
  const [lightsHovered, setLightsHovered] = useState(false);

  const onMaximize = () => {
    toggleMaximized().then(setWindowMaximized, () => {});
  };

  return (
    <div
      className={`titlebar__traffic-lights${lightsHovered ? " titlebar__traffic-lights--hovered" : ""}`}
      data-no-drag
      onMouseEnter={() => setLightsHovered(true)}
      onMouseLeave={() => setLightsHovered(false)}
    >
      <button
        type="button"
        className="titlebar__light titlebar__light--close"
        title="Close"
        aria-label="Close"
        onClick={closeWindow}
      >
        {lightsHovered && <X size={8} strokeWidth={3} />}
      </button>
      <button
        type="button"
        className="titlebar__light titlebar__light--minimize"
        title="Minimize"
        aria-label="Minimize"
        onClick={minimizeWindow}
      >
        {lightsHovered && <Minus size={8} strokeWidth={3} />}
      </button>
      <button
        type="button"
        className="titlebar__light titlebar__light--maximize"
        title={windowMaximized ? "Restore" : "Maximize"}
        aria-label={windowMaximized ? "Restore" : "Maximize"}
        onClick={onMaximize}
      >
        {lightsHovered &&
          (windowMaximized ? (
            <span className="titlebar__light-stack">
              <ChevronUp size={8} strokeWidth={3} />
              <ChevronDown size={8} strokeWidth={3} />
            </span>
          ) : (
            <ChevronUp size={8} strokeWidth={3} />
          ))}
      </button>
    </div>
  );
}

function ThemeSwitch() {
  const { theme, toggleTheme } = useTheme();
  const other = otherTheme(theme);
  return (
    <button
      type="button"
      className={`theme-switch theme-switch--${theme}`}
      title={`Switch to ${other} server console (Ctrl/⌘+Shift+L)`}
      aria-label={`Switch to ${other} theme`}
      data-no-drag
      onClick={toggleTheme}
    >
      <span className="theme-switch__track">
        <Sun size={11} className="theme-switch__sun" />
        <Moon size={11} className="theme-switch__moon" />
        <span className="theme-switch__thumb" />
      </span>
      <span className="theme-switch__label">{theme === "dark" ? "Dark" : "Light"}</span>
    </button>
  );
}

export function TitleBar() {
  const [preferencesOpen, setPreferencesOpen] = useState(false);
  const togglePreferences = useCallback(() => setPreferencesOpen((open) => !open), []);
  const closePreferences = useCallback(() => setPreferencesOpen(false), []);

  return (
    <header className="titlebar" data-drag-region>
      <WindowButtons />
      <div className="titlebar__brand" data-drag-region>
        <AppLogo size={24} />
        <span>Orvane</span>
      </div>
      <div className="titlebar__spacer" />
      <div className="titlebar__actions" data-no-drag>
        <ThemeSwitch />
        <button type="button" className="titlebar__action" title="Notifications" aria-label="Notifications">
          <Bell size={14} />
        </button>
        <PreferencesPopover
          open={preferencesOpen}
          onToggle={togglePreferences}
          onClose={closePreferences}
        />
      </div>
    </header>
  );
}
