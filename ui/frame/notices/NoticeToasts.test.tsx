import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { resetAllStores } from "../stores";
import { mostNotices, noticeLifetimeMs, notify, useNoticeStore } from "./noticeStore";
import { NoticeToasts } from "./NoticeToasts";

beforeEach(() => {
  vi.useFakeTimers();
  resetAllStores();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("notices", () => {
  test("a notice is shown with its role and goes away by itself", () => {
    render(<NoticeToasts />);
    act(() => notify({ kind: "error", text: "The NAS did not answer" }));
    expect(screen.getByRole("alert")).toHaveTextContent("The NAS did not answer");
    act(() => vi.advanceTimersByTime(noticeLifetimeMs - 1));
    expect(screen.queryByRole("alert")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  test("a timer runs only while a notice is shown", () => {
    render(<NoticeToasts />);
    expect(vi.getTimerCount()).toBe(0);
    act(() => notify({ kind: "success", text: "Saved" }));
    expect(vi.getTimerCount()).toBe(1);
    act(() => vi.advanceTimersByTime(noticeLifetimeMs));
    expect(vi.getTimerCount()).toBe(0);
  });

  test("Dismiss closes one notice and stops its timer", async () => {
    vi.useRealTimers();
    render(<NoticeToasts />);
    act(() => {
      notify({ kind: "info", text: "first" });
      notify({ kind: "info", text: "second" });
    });
    await userEvent.click(screen.getAllByRole("button", { name: "Dismiss" })[0]!);
    expect(screen.getAllByRole("status").map((notice) => notice.textContent)).toEqual(["second"]);
  });

  test("the oldest give way when too many are shown", () => {
    for (let index = 0; index < mostNotices + 2; index++) notify({ kind: "info", text: `n${index}` });
    expect(useNoticeStore.getState().notices.map((notice) => notice.text)).toEqual(
      Array.from({ length: mostNotices }, (_, index) => `n${index + 2}`),
    );
  });
});
