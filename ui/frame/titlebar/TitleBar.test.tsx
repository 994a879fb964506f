import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test } from "vitest";
import { mockInvoke, type CommandHandlers, type InvokeMock } from "../commands";
import { renderFrame } from "../testing/renderFrame";
import { TitleBar } from "./TitleBar";

let mock: InvokeMock | undefined;

function withShell(handlers: CommandHandlers) {
  mock = mockInvoke(handlers);
  return mock;
}

afterEach(() => mock?.restore());

const maximizeButton = () => screen.getByRole("button", { name: /^(Maximize|Restore)$/ });

describe("window buttons", () => {
  test("Maximize asks the window first, then maximises and reads Restore", async () => {
    const shell = withShell({
      "window:is_maximized": () => false,
      "window:maximize": () => null,
    });
    renderFrame(<TitleBar />);
    await userEvent.click(maximizeButton());
    await waitFor(() => expect(maximizeButton()).toHaveAttribute("title", "Restore"));
    expect(shell.calls.map((c) => c.name)).toEqual(["window:is_maximized", "window:maximize"]);
  });

  test("a window maximised behind the button's back is restored and the button keeps Maximize", async () => {
    const shell = withShell({
      "window:is_maximized": () => true,
      "window:unmaximize": () => null,
    });
    renderFrame(<TitleBar />);
    expect(maximizeButton()).toHaveAttribute("title", "Maximize");
    await userEvent.click(maximizeButton());
    await waitFor(() => expect(shell.calls.map((c) => c.name)).toContain("window:unmaximize"));
    expect(maximizeButton()).toHaveAttribute("title", "Maximize");
  });

  test("a refused maximise keeps what the button showed", async () => {
    const shell = withShell({
      "window:is_maximized": () => false,
      "window:maximize": () => {
        throw new Error("Command window:maximize not allowed by ACL");
      },
    });
    renderFrame(<TitleBar />);
    await userEvent.click(maximizeButton());
    await waitFor(() => expect(shell.calls).toHaveLength(2));
    expect(maximizeButton()).toHaveAttribute("title", "Maximize");
  });

  test.each([
    ["Close", "window:close"],
    ["Minimize", "window:minimize"],
  ] as const)("%s calls %s", async (label, command) => {
    const shell = withShell({ [command]: () => null });
    renderFrame(<TitleBar />);
    await userEvent.click(screen.getByRole("button", { name: label }));
    expect(shell.calls).toEqual([{ name: command, args: {} }]);
  });

  test("the window buttons show their glyphs only while the pointer is over them", async () => {
    renderFrame(<TitleBar />);
    const close = screen.getByRole("button", { name: "Close" });
    expect(close.querySelector("svg")).toBeNull();
    await userEvent.hover(close);
    expect(close.querySelector("svg")).not.toBeNull();
  });
});

describe("drag region", () => {
  test("the bar and its brand are handles; the buttons are cut out", () => {
    const { container } = renderFrame(<TitleBar />);
    expect(container.querySelector(".titlebar")).toHaveAttribute("data-drag-region");
    expect(container.querySelector(".titlebar__brand")).toHaveAttribute("data-drag-region");
    expect(container.querySelector(".titlebar__traffic-lights")).toHaveAttribute("data-no-drag");
    expect(container.querySelector(".titlebar__actions")).toHaveAttribute("data-no-drag");
  });
});

describe("theme switch", () => {
  test.each([
    ["dark", "light", "Dark"],
    ["light", "dark", "Light"],
  ])("in the %s theme it names %s", (current, other, label) => {
    localStorage.setItem("orvane-theme", current);
    renderFrame(<TitleBar />);
    const toggle = screen.getByRole("button", { name: `Switch to ${other} theme` });
    expect(toggle).toHaveAttribute("title", `Switch to ${other} server console (Ctrl/⌘+Shift+L)`);
    expect(toggle).toHaveClass(`theme-switch--${current}`);
    expect(toggle).toHaveTextContent(label);
  });

  test("a click switches the theme", async () => {
    renderFrame(<TitleBar />);
    await userEvent.click(screen.getByRole("button", { name: "Switch to light theme" }));
    expect(document.documentElement).toHaveAttribute("data-theme", "light");
  });
});

describe("preferences popover", () => {
  const preferencesButton = () => screen.getByRole("button", { name: "App Preferences" });
  const popover = () => screen.queryByRole("dialog", { name: "App Preferences" });

  test("shows version, platform and theme", async () => {
    renderFrame(<TitleBar />);
    await userEvent.click(preferencesButton());
    expect(preferencesButton()).toHaveClass("active");
    expect(popover()).toHaveTextContent("Versionv2.1.0");
    expect(popover()).toHaveTextContent("PlatformDesktop");
    expect(popover()).toHaveTextContent("ThemeDark server");
  });

  test("a press inside stays open; a press elsewhere closes; the button toggles", async () => {
    renderFrame(
      <>
        <TitleBar />
        <div data-testid="screen">screen</div>
      </>,
    );
    await userEvent.click(preferencesButton());
    fireEvent.mouseDown(screen.getByText("Desktop"));
    expect(popover()).not.toBeNull();

    act(() => {
      fireEvent.mouseDown(screen.getByTestId("screen"));
    });
    expect(popover()).toBeNull();

    await userEvent.click(preferencesButton());
    await userEvent.click(preferencesButton());
    expect(popover()).toBeNull();
  });

  test("the close button closes it", async () => {
    renderFrame(<TitleBar />);
    await userEvent.click(preferencesButton());
    await userEvent.click(screen.getByRole("button", { name: "Close preferences" }));
    expect(popover()).toBeNull();
  });

  test("Notifications does nothing", async () => {
    const shell = withShell({});
    renderFrame(<TitleBar />);
    await userEvent.click(screen.getByRole("button", { name: "Notifications" }));
    expect(shell.calls).toEqual([]);
    expect(popover()).toBeNull();
  });
});
