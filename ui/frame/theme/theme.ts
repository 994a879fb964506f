export type Theme = "dark" | "light";

export const themeStorageKey = "orvane-theme";

/** Anything but "light", a missing value included, is the dark theme. */
export function themeFromStored(value: string | null | undefined): Theme {
  return value === "light" ? "light" : "dark";
}

export function otherTheme(theme: Theme): Theme {
  return theme === "dark" ? "light" : "dark";
}

type ShortcutKeys = Pick<KeyboardEvent, "code" | "shiftKey" | "ctrlKey" | "metaKey">;

/**
 * Ctrl/Command + Shift + L, matched by the physical key so that it works on every keyboard
 * layout and with Caps Lock on.
 */
export function isThemeShortcut(event: ShortcutKeys): boolean {
  return event.code === "KeyL" && event.shiftKey && (event.ctrlKey || event.metaKey);
}

export function readStoredTheme(storage: Storage | undefined = safeLocalStorage()): Theme {
  try {
    return themeFromStored(storage?.getItem(themeStorageKey));
  } catch {
    return "dark";
  }
}

/** Puts the theme on the document root and remembers it for the next start. */
export function applyTheme(
  theme: Theme,
  root: HTMLElement = document.documentElement,
  storage: Storage | undefined = safeLocalStorage(),
): void {
  root.setAttribute("data-theme", theme);
  root.style.colorScheme = theme;
  try {
    storage?.setItem(themeStorageKey, theme);
  } catch {
    // A web view without storage still switches; the choice is only not kept.
  }
}

function safeLocalStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}
