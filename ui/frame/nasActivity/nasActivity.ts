// Commands that talk to the NAS take its one session in turn, and some keep it for minutes (a
// package install). When a call has waited a while, the frame asks the backend what holds the
// NAS and says so, so that the screen does not seem to hang.

/** The command that holds the session and describes itself, as nas_activity answers it. */
export interface NasActivityHolder {
  command: string;
  subject: string;
  stage: string;
  step: number;
  steps: number;
  percent: number | null;
  elapsed_ms: number;
}

export interface NasActivityAnswer {
  holder: NasActivityHolder | null;
  /** Commands queued for the session behind the holder. */
  waiting: number;
}

/** A call waiting this long is worth explaining. */
export const slowCallMs = 1_500;
/** How often the backend is asked while a call waits. */
export const activityPollMs = 1_000;

// Commands that never take the NAS session, and the activity question itself. Every other
// command takes it, if only for a moment (an address that carries the session id, a login
// installing its new session), so each of them can wait behind a long one.
const withoutTheSession = new Set([
  "nas_activity",
  "nas_discover",
  "secure_save",
  "secure_load",
  "secure_delete",
  "get_proxy_port",
  "tmdb_search",
]);

/** Whether a call of this command waits for the NAS session. */
export function waitsForTheSession(name: string): boolean {
  return !name.includes(":") && !withoutTheSession.has(name);
}

function holderText(holder: NasActivityHolder): string {
  if (holder.command === "package_install") {
    const what = `Installing package ${holder.subject}`;
    switch (holder.stage) {
      case "downloading":
        return holder.percent === null
          ? `${what}: downloading (check ${holder.step} of ${holder.steps})`
          : `${what}: downloading, ${Math.round(holder.percent)}%`;
      case "installing":
        return `${what}: installing on the NAS`;
      default:
        return `${what}: starting`;
    }
  }
  return `The NAS is busy with ${holder.command.replace(/_/g, " ")}`;
}

/**
 * The frame's line about a call that waits: what holds the NAS and how many wait for it, or
 * that the NAS has not answered yet.
 */
export function busyText(answer: NasActivityAnswer | null): string {
  if (answer?.holder) {
    const others = answer.waiting;
    const queue = others === 0 ? "" : others === 1 ? " One more request waits for it." : ` ${others} more requests wait for it.`;
    return `${holderText(answer.holder)}.${queue}`;
  }
  if (answer && answer.waiting > 0) {
    return `Waiting for the NAS to finish an earlier request (${answer.waiting} waiting).`;
  }
  return "Waiting for the NAS to answer...";
}
