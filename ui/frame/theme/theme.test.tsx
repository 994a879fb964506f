import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { isThemeShortcut, themeFromStored, themeStorageKey } from "./theme";
import { useTheme } from "./themeContext";
import { ThemeProvider } from "./ThemeProvider";

describe("stored theme", () => {
  test.each([
    ["light", "light"],
    ["dark", "dark"],
    [null, "dark"],
    ["", "dark"],
    ["Light", "dark"],
    ["sepia", "dark"],
  ] as const)("%j reads as %s", (stored, theme) => {
    expect(themeFromStored(stored)).toBe(theme);
  });
});

describe("theme shortcut", () => {
  const press = (over: Partial<KeyboardEventInit>) => ({
    code: "KeyL",
    shiftKey: false,
    ctrlKey: false,
    metaKey: false,
    ...over,
  });

  test.each([
    ["Ctrl+Shift+L", press({ ctrlKey: true, shiftKey: true }), true],
    ["Cmd+Shift+L", press({ metaKey: true, shiftKey: true }), true],
    ["the L key on another layout", press({ ctrlKey: true, shiftKey: true, key: "д" }), true],
    ["with Caps Lock on", press({ ctrlKey: true, shiftKey: true, key: "l" }), true],
    ["Ctrl+L", press({ ctrlKey: true }), false],
    ["Shift+L", press({ shiftKey: true }), false],
    ["Ctrl+Shift+K", press({ ctrlKey: true, shiftKey: true, code: "KeyK" }), false],
    ["a layout's L on another key", press({ ctrlKey: true, shiftKey: true, code: "KeyK", key: "L" }), false],
  ])("%s: %s", (_, event, expected) => {
    expect(isThemeShortcut(event as KeyboardEvent)).toBe(expected);
  });
});

function ThemeProbe() {
  const { theme, toggleTheme } = useTheme();
  return (
    <button type="button" onClick={toggleTheme}>
      {theme}
    </button>
  );
}

describe("ThemeProvider", () => {
  test("first start: dark on the root and remembered", () => {
    render(<ThemeProvider><ThemeProbe /></ThemeProvider>);
    expect(screen.getByRole("button")).toHaveTextContent("dark");
    expect(document.documentElement).toHaveAttribute("data-theme", "dark");
    expect(document.documentElement.style.colorScheme).toBe("dark");
    expect(localStorage.getItem(themeStorageKey)).toBe("dark");
  });

  test("a stored light theme is restored", () => {
    localStorage.setItem(themeStorageKey, "light");
    render(<ThemeProvider><ThemeProbe /></ThemeProvider>);
    expect(document.documentElement).toHaveAttribute("data-theme", "light");
  });

  test("an unknown stored value is overwritten with dark at once", () => {
    localStorage.setItem(themeStorageKey, "sepia");
    render(<ThemeProvider><ThemeProbe /></ThemeProvider>);
    expect(localStorage.getItem(themeStorageKey)).toBe("dark");
  });

  test("the shortcut toggles, cancels the default action and is stored", () => {
    render(<ThemeProvider><ThemeProbe /></ThemeProvider>);
    const event = new KeyboardEvent("keydown", { code: "KeyL", key: "L", ctrlKey: true, shiftKey: true, cancelable: true });
    act(() => {
      window.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(true);
    expect(document.documentElement).toHaveAttribute("data-theme", "light");
    expect(localStorage.getItem(themeStorageKey)).toBe("light");

    fireEvent.keyDown(window, { code: "KeyL", key: "l", metaKey: true, shiftKey: true });
    expect(document.documentElement).toHaveAttribute("data-theme", "dark");
  });

  test("Ctrl+L alone leaves the theme and the default action alone", () => {
    render(<ThemeProvider><ThemeProbe /></ThemeProvider>);
    const event = new KeyboardEvent("keydown", { code: "KeyL", ctrlKey: true, cancelable: true });
    act(() => {
      window.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(false);
    expect(document.documentElement).toHaveAttribute("data-theme", "dark");
  });

  test("the listener goes away with the provider", () => {
    const { unmount } = render(<ThemeProvider><ThemeProbe /></ThemeProvider>);
    unmount();
    fireEvent.keyDown(window, { code: "KeyL", ctrlKey: true, shiftKey: true });
    expect(localStorage.getItem(themeStorageKey)).toBe("dark");
  });

  test("useTheme outside a provider fails at once", () => {
    expect(() => renderHook(() => useTheme())).toThrow("useTheme must be used inside ThemeProvider");
  });
});
