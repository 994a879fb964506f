import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ConnectingOverlay } from "./ConnectingOverlay";

afterEach(() => {
  vi.useRealTimers();
});

describe("ConnectingOverlay", () => {
  test("the dots go through none to three in 1.5 s and start again", () => {
    vi.useFakeTimers();
    const { container } = render(<ConnectingOverlay nasName="Basement" />);
    const dots = () => container.querySelector(".nas-loading__dots")?.textContent;
    const seen = [dots()];
    for (let i = 0; i < 4; i++) {
      act(() => {
        vi.advanceTimersByTime(375);
      });
      seen.push(dots());
    }
    expect(seen).toEqual(["", ".", "..", "...", ""]);
  });

  test("twenty particles, every odd one larger", () => {
    const { container } = render(<ConnectingOverlay />);
    const particles = [...container.querySelectorAll<HTMLElement>(".nas-loading__particle")];
    expect(particles.map((p) => p.style.width)).toEqual(
      Array.from({ length: 20 }, (_, i) => (i % 2 === 1 ? "3px" : "2px")),
    );
  });

  test.each([
    ["Basement", "Basement"],
    [undefined, null],
  ])("name %s gives the name line %s", (nasName, line) => {
    const { container } = render(<ConnectingOverlay nasName={nasName} />);
    expect(container.querySelector(".nas-loading__name")?.textContent ?? null).toBe(line);
    expect(container.querySelector(".nas-loading__text")?.textContent).toMatch(/^Connecting/);
  });
});
