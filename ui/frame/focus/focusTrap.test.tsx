import { fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { describe, expect, test } from "vitest";
import { nextFocusIndex } from "./focusTrap";
import { useModalFocus } from "./useModalFocus";

describe("where Tab goes inside a layer", () => {
  test.each([
    ["forwards", 3, 0, false, 1],
    ["forwards from the last, round to the first", 3, 2, false, 0],
    ["backwards from the first, round to the last", 3, 0, true, 2],
    ["forwards from outside the layer: the first", 3, -1, false, 0],
    ["backwards from outside the layer: the last", 3, -1, true, 2],
    ["one control: itself", 1, 0, false, 0],
    ["no control: nowhere", 0, -1, false, null],
  ])("%s", (_, count, current, backwards, expected) => {
    expect(nextFocusIndex(count, current, backwards)).toBe(expected);
  });
});

function Layer({ onEscape }: { onEscape: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useModalFocus(ref, { onEscape });
  return (
    <div ref={ref} role="dialog">
      <button type="button">First</button>
      <button type="button" disabled>
        Disabled
      </button>
      <input aria-label="Field" />
      <button type="button">Last</button>
    </div>
  );
}

function Page() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      <button type="button">Behind</button>
      {open && <Layer onEscape={() => setOpen(false)} />}
    </>
  );
}

describe("a modal layer", () => {
  test("keeps Tab among its own controls, closes on Escape and gives the focus back", () => {
    render(<Page />);
    const opener = screen.getByText("Open");
    opener.focus();
    fireEvent.click(opener);
    expect(screen.getByRole("dialog")).toContainElement(document.activeElement as HTMLElement);

    const tab = (shiftKey = false) => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Tab", shiftKey });
    tab();
    expect(document.activeElement).toBe(screen.getByText("First"));
    tab();
    expect(document.activeElement).toBe(screen.getByLabelText("Field")); // the disabled button is skipped
    tab();
    expect(document.activeElement).toBe(screen.getByText("Last"));
    tab();
    expect(document.activeElement).toBe(screen.getByText("First")); // never "Behind"
    tab(true);
    expect(document.activeElement).toBe(screen.getByText("Last"));

    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(document.activeElement).toBe(opener);
  });
});
