import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";

let failing = true;

function Fragile() {
  if (failing) throw new TypeError("Cannot read properties of null (reading 'id')");
  return <p>Screen content</p>;
}

function Frame() {
  const [clicks, setClicks] = useState(0);
  return (
    <div>
      <button type="button" onClick={() => setClicks(clicks + 1)}>
        Rack {clicks}
      </button>
      <ScreenErrorBoundary screen="Dashboard">
        <Fragile />
      </ScreenErrorBoundary>
    </div>
  );
}

describe("a screen that throws", () => {
  afterEach(() => {
    failing = true;
    vi.restoreAllMocks();
  });

  test("shows its failure in its own place while the frame goes on", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    render(<Frame />);
    expect(screen.getByRole("alert")).toHaveTextContent("Dashboard could not be shown");
    expect(screen.getByRole("alert")).toHaveTextContent("reading 'id'");
    fireEvent.click(screen.getByRole("button", { name: "Rack 0" }));
    expect(screen.getByRole("button", { name: "Rack 1" })).toBeInTheDocument();
  });

  test("is drawn afresh by Try again", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    render(<Frame />);
    failing = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(screen.getByText("Screen content")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });
});
