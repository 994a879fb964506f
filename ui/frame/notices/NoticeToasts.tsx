import { useEffect } from "react";
import { CircleAlert, CircleCheck, Info, X } from "lucide-react";
import { noticeLifetimeMs, useNoticeStore, type Notice } from "./noticeStore";
import "./NoticeToasts.css";

const icons = { error: CircleAlert, success: CircleCheck, info: Info } as const;

function NoticeToast({ notice }: { notice: Notice }) {
  const dismiss = useNoticeStore((state) => state.dismiss);
  // The timer lives only while this notice is shown.
  useEffect(() => {
    const timer = window.setTimeout(() => dismiss(notice.id), noticeLifetimeMs);
    return () => window.clearTimeout(timer);
  }, [notice.id, dismiss]);
  const Icon = icons[notice.kind];
  return (
    <div className={`notice notice--${notice.kind}`} role={notice.kind === "error" ? "alert" : "status"}>
      <Icon size={16} className="notice__icon" />
      <span className="notice__text">{notice.text}</span>
      <button type="button" className="notice__close" aria-label="Dismiss" onClick={() => dismiss(notice.id)}>
        <X size={14} />
      </button>
    </div>
  );
}

/** The frame's toasts, bottom right, newest last. Nothing is rendered while there are none. */
export function NoticeToasts() {
  const notices = useNoticeStore((state) => state.notices);
  if (notices.length === 0) return null;
  return (
    <div className="notices">
      {notices.map((notice) => (
        <NoticeToast key={notice.id} notice={notice} />
      ))}
    </div>
  );
}
