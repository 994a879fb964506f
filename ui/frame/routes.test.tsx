import { screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { AppRoutes } from "./routes";
import { makeNas, renderFrame } from "./testing/renderFrame";

const location = () => screen.getByTestId("location");

describe("route table", () => {
  test.each(["/", "/index.html", "/nowhere", "/app/unknown", "/apps"])(
    "%s is replaced by /app",
    (start) => {
      renderFrame(<AppRoutes />, { route: start });
      expect(location()).toHaveTextContent(/^\/app$/);
      expect(location()).toHaveAttribute("data-navigation", "REPLACE");
    },
  );

  test.each([
    "/app",
    "/app/dashboard",
    "/app/files",
    "/app/photos",
    "/app/media",
    "/app/monitor",
    "/app/users",
    "/app/packages",
    "/app/docker",
    "/app/logs",
    "/app/settings",
  ])("%s is a route of its own", (route) => {
    renderFrame(<AppRoutes />, { route });
    expect(location()).toHaveTextContent(new RegExp(`^${route}$`));
    expect(location()).toHaveAttribute("data-navigation", "POP");
  });

  test("without an active server every route shows the empty state and no navigation", () => {
    renderFrame(<AppRoutes />, { route: "/app/files" });
    expect(screen.getByText("Select a Synology Server")).toBeInTheDocument();
    expect(screen.queryByRole("navigation")).not.toBeInTheDocument();
  });

  test("an Admin route still opens for an account that is not an administrator", () => {
    renderFrame(<AppRoutes />, {
      route: "/app/monitor",
      connection: { activeNas: makeNas({ is_admin: false }) },
    });
    expect(location()).toHaveTextContent(/^\/app\/monitor$/);
    expect(screen.queryByRole("button", { name: "Resource Monitor" })).not.toBeInTheDocument();
  });
});
