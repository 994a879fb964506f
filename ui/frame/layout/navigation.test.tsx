import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { makeNas, renderFrame } from "../testing/renderFrame";
import { NavSidebar } from "./NavSidebar";
import { showsAdminGroup } from "./navigation";

const mainLabels = ["Dashboard", "File Station", "Media", "Photos"];
const adminLabels = ["Resource Monitor", "Users & Groups", "Packages", "Docker", "Log Center"];

function itemLabels(): string[] {
  const nav = screen.getByRole("navigation");
  return within(nav)
    .getAllByRole("button")
    .map((button) => button.getAttribute("title") ?? "");
}

describe("Admin group", () => {
  test.each([
    [true, true],
    [false, false],
    [null, false],
  ])("is_admin %s shows the group: %s", (isAdmin, shown) => {
    expect(showsAdminGroup(makeNas({ is_admin: isAdmin }))).toBe(shown);
  });

  test("no active server shows no group", () => {
    expect(showsAdminGroup(null)).toBe(false);
  });

  test("an administrator sees the Admin label and items between the main group and NAS Account", () => {
    renderFrame(<NavSidebar />, { connection: { activeNas: makeNas({ is_admin: true }) } });
    expect(screen.getByText("Admin")).toBeInTheDocument();
    expect(itemLabels()).toEqual([...mainLabels, ...adminLabels, "NAS Account"]);
  });

  test.each([false, null])("is_admin %s shows neither the label nor an Admin item", (isAdmin) => {
    renderFrame(<NavSidebar />, { connection: { activeNas: makeNas({ is_admin: isAdmin }) } });
    expect(screen.queryByText("Admin")).not.toBeInTheDocument();
    expect(itemLabels()).toEqual([...mainLabels, "NAS Account"]);
    expect(screen.getByText("v2.1.0")).toBeInTheDocument();
  });
});

describe("NavSidebar", () => {
  test("renders nothing without an active server", () => {
    renderFrame(<NavSidebar />);
    expect(screen.queryByRole("navigation")).not.toBeInTheDocument();
  });

  test("shows the server's name and model", () => {
    renderFrame(<NavSidebar />, { connection: { activeNas: makeNas({ name: "Attic", model: "DS224+" }) } });
    expect(screen.getByText("Attic")).toBeInTheDocument();
    expect(screen.getByText("DS224+")).toBeInTheDocument();
  });

  test.each([
    ["/app", null],
    ["/app/dashboard", "Dashboard"],
    ["/app/settings", "NAS Account"],
  ])("on %s the active item is %s", (route, activeLabel) => {
    renderFrame(<NavSidebar />, { route, connection: { activeNas: makeNas() } });
    const active = screen.queryAllByRole("button").filter((b) => b.classList.contains("active"));
    expect(active.map((b) => b.getAttribute("title"))).toEqual(activeLabel ? [activeLabel] : []);
  });

  test("a click navigates to the item's path as a new entry", async () => {
    renderFrame(<NavSidebar />, { connection: { activeNas: makeNas() } });
    await userEvent.click(screen.getByTitle("File Station"));
    const location = screen.getByTestId("location");
    expect(location).toHaveTextContent("/app/files");
    expect(location).toHaveAttribute("data-navigation", "PUSH");
  });
});
