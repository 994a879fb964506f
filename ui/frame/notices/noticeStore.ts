import { create } from "zustand";
import { registerStore } from "../stores";

// All errors and short confirmations go down this one road: a screen calls notify() and the
// frame shows the notice as a toast, which goes away by itself.

export type NoticeKind = "error" | "success" | "info";

export interface Notice {
  id: number;
  kind: NoticeKind;
  text: string;
}

export const noticeLifetimeMs = 5_000;
/** Older notices give way when more than this many are shown. */
export const mostNotices = 4;

interface NoticeState {
  notices: Notice[];
  notify: (notice: { kind: NoticeKind; text: string }) => void;
  dismiss: (id: number) => void;
  reset: () => void;
}

let nextId = 1;

export const useNoticeStore = create<NoticeState>()((set) => ({
  notices: [],
  notify: ({ kind, text }) =>
    set((state) => ({ notices: [...state.notices, { id: nextId++, kind, text }].slice(-mostNotices) })),
  dismiss: (id) => set((state) => ({ notices: state.notices.filter((notice) => notice.id !== id) })),
  reset: () => set({ notices: [] }),
}));

registerStore(() => useNoticeStore.getState().reset(), "app");

/** Shows a notice; callable from anywhere, inside React or not. */
export function notify(notice: { kind: NoticeKind; text: string }): void {
  useNoticeStore.getState().notify(notice);
}
