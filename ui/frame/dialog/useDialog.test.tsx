import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { DialogConfig } from "./dialogConfig";
import { ConfirmDialog } from "./ConfirmDialog";
import { useDialog } from "./useDialog";

let showDialog: (config: DialogConfig) => Promise<boolean>;

function Harness() {
  const dialog = useDialog();
  showDialog = dialog.showDialog;
  return <div>{dialog.DialogComponent}</div>;
}

/** Opens a dialog and records how its promise settles. */
function ask(config: DialogConfig) {
  const outcome: { answer?: boolean } = {};
  act(() => {
    void showDialog(config).then((answer) => {
      outcome.answer = answer;
    });
  });
  return outcome;
}

async function finishClosing() {
  await act(async () => {
    vi.advanceTimersByTime(200);
  });
}

const overlay = () => document.querySelector(".confirm-overlay") as HTMLElement;
/**
 * A key press where the focus is, as the web view delivers it: the keydown bubbles to the
 * window, and Enter on a focused button then clicks it unless the press was cancelled.
 */
function press(key: "Enter" | "Escape") {
  const target = (document.activeElement ?? document.body) as HTMLElement;
  const notCancelled = fireEvent.keyDown(target, { key });
  if (key === "Enter" && notCancelled && target instanceof HTMLButtonElement) {
    fireEvent.click(target);
  }
}

beforeEach(() => {
  vi.useFakeTimers();
  render(<Harness />);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("useDialog", () => {
  test("with only a title and a message: info icon, Cancel and OK, confirm focused", () => {
    ask({ title: "Apply", message: "Apply the change?" });
    expect(document.querySelector(".confirm-dialog__icon--info")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cancel" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "OK" })).toHaveFocus();
    // Drawn into the body, outside the caller's own tree.
    expect(overlay().parentElement).toBe(document.body);
  });

  test.each([
    ["Enter", true],
    ["Escape", false],
  ] as const)("%s settles %s after the closing fade", async (key, expected) => {
    const outcome = ask({ title: "Apply", message: "Apply?" });
    press(key);
    expect(overlay()).toHaveClass("confirm-overlay--closing");
    await act(async () => {
      vi.advanceTimersByTime(199);
    });
    expect(outcome.answer).toBeUndefined();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(outcome.answer).toBe(expected);
    expect(overlay()).toBeNull();
  });

  test("Enter pressed away from the dialog's buttons confirms", async () => {
    const outcome = ask({ title: "Apply", message: "Apply?" });
    (document.activeElement as HTMLElement).blur();
    fireEvent.keyDown(window, { key: "Enter" });
    await finishClosing();
    expect(outcome.answer).toBe(true);
  });

  test("a click beside the box cancels; a click inside it does not", async () => {
    const outcome = ask({ title: "Apply", message: "Apply?" });
    fireEvent.click(screen.getByText("Apply?"));
    await finishClosing();
    expect(outcome.answer).toBeUndefined();
    fireEvent.click(overlay());
    await finishClosing();
    expect(outcome.answer).toBe(false);
  });

  test("Enter on a focused Cancel button cancels", async () => {
    const outcome = ask({ title: "Apply", message: "Apply?" });
    screen.getByRole("button", { name: "Cancel" }).focus();
    press("Enter");
    await finishClosing();
    expect(outcome.answer).toBe(false);
  });

  test("Enter on the focused confirm button confirms once", async () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(<ConfirmDialog open title="T" message="M" onConfirm={onConfirm} onCancel={onCancel} />);
    const confirm = screen.getAllByRole("button", { name: "OK" }).at(-1)!;
    expect(confirm).toHaveFocus();
    press("Enter");
    press("Enter");
    await finishClosing();
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onCancel).not.toHaveBeenCalled();
  });

  test.each([
    [{ variant: "danger" as const }, "Delete"],
    [{ variant: "danger" as const, confirmText: "Remove" }, "Remove"],
    [{ variant: "warning" as const }, "OK"],
    [{ variant: "success" as const, confirmText: "" }, "OK"],
  ])("confirm label for %j is %s", (extra, label) => {
    ask({ title: "T", message: "M", ...extra });
    const confirm = screen.getByRole("button", { name: label });
    expect(confirm).toHaveClass("confirm-dialog__btn", `confirm-dialog__btn--${extra.variant}`);
  });

  test("without a cancel button Escape and the overlay still settle false", async () => {
    const first = ask({ title: "Done", message: "Saved.", showCancel: false, variant: "success" });
    expect(screen.getAllByRole("button")).toHaveLength(1);
    press("Escape");
    await finishClosing();
    expect(first.answer).toBe(false);

    const second = ask({ title: "Done", message: "Saved.", showCancel: false });
    fireEvent.click(overlay());
    await finishClosing();
    expect(second.answer).toBe(false);
  });

  test("a second question settles the first with false and shows its own texts", async () => {
    const first = ask({ title: "First", message: "One?" });
    const second = ask({ title: "Second", message: "Two?", variant: "danger" });
    await act(async () => {});
    expect(first.answer).toBe(false);
    expect(screen.queryByText("First")).not.toBeInTheDocument();
    expect(screen.getByText("Second")).toBeInTheDocument();

    press("Enter");
    await finishClosing();
    expect(second.answer).toBe(true);
  });

  test("a second question during the first's closing fade is not answered by it", async () => {
    const first = ask({ title: "First", message: "One?" });
    press("Enter");
    const second = ask({ title: "Second", message: "Two?" });
    await finishClosing();
    expect(first.answer).toBe(false);
    expect(second.answer).toBeUndefined();
    expect(screen.getByText("Second")).toBeInTheDocument();
  });
});
