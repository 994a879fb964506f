import { act, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { useAudioStore } from "../../media/audioStore";
import { makeTrack } from "../../media/testing/makeTrack";
import { AppRoutes } from "../routes";
import { makeNas, renderFrame } from "../testing/renderFrame";

describe("AppLayout", () => {
  test("while a connect runs the overlay replaces only the content", () => {
    const active = makeNas({ id: "a", name: "Active" });
    renderFrame(<AppRoutes />, {
      route: "/app/files",
      connection: {
        isConnecting: true,
        activeNas: active,
        connections: [active, makeNas({ id: "b", name: "Target", status: "connecting" })],
      },
    });
    // The rack's card carries the name too; the overlay's line is the one that counts here.
    expect(document.querySelector(".nas-loading__name")).toHaveTextContent(/^Target$/);
    expect(screen.getByRole("complementary", { name: "Servers" })).toBeInTheDocument();
    expect(screen.getByRole("navigation")).toBeInTheDocument();
    expect(screen.queryByText("Select a Synology Server")).not.toBeInTheDocument();
  });

  test("the footer names the active server and its raw status", () => {
    renderFrame(<AppRoutes />, {
      connection: { activeNas: makeNas({ name: "Basement", status: "offline" }) },
    });
    expect(screen.getByText("Basement · offline")).toBeInTheDocument();
    expect(document.querySelector(".app-footer__status")).not.toHaveClass("app-footer__status--online");
    expect(screen.getByText("Dark console")).toBeInTheDocument();
  });

  test("a current track marks the layout as having a player", () => {
    const { container } = renderFrame(<AppRoutes />);
    const layout = container.querySelector(".app-layout");
    expect(layout).not.toHaveClass("app-layout--has-player");
    act(() => useAudioStore.setState({ currentTrack: makeTrack("/music/a.mp3") }));
    expect(layout).toHaveClass("app-layout--has-player");
  });
});
