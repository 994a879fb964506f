// A NAS refusal (a reply whose `success` is not true) put into words with the NAS's code, so
// the screen never passes it off as done.
import type { FileReply } from "./fileTypes";

const meanings: Record<number, string> = {
  105: "this account has no permission",
  106: "the session has timed out",
  119: "the session is no longer valid",
  400: "a parameter of the file operation is not valid",
  401: "the file operation failed",
  402: "the NAS is too busy",
  407: "the operation is not permitted",
  408: "no such file or folder",
  411: "the file system is read-only",
  412: "the name is too long",
  414: "a file or folder of that name already exists",
  415: "the disk quota is exceeded",
  416: "there is no space left on the volume",
  418: "the name or path is not allowed",
  419: "the name is not allowed",
  421: "the file or folder is in use",
  599: "the NAS has no such task",
};

function codeAt(value: unknown): number | null {
  if (typeof value !== "object" || value === null) return null;
  const code = (value as { code?: unknown }).code;
  return typeof code === "number" ? code : null;
}

/** The most telling code: the first per-path code where the NAS lists them, else its own. */
export function refusalCode(reply: FileReply<unknown> | null | undefined): number | null {
  const errors = reply?.error?.errors;
  const inner = Array.isArray(errors) ? codeAt(errors[0]) : null;
  return inner ?? codeAt(reply?.error);
}

/** "error code 414: a file or folder of that name already exists", or "no error code". */
export function refusalDetail(reply: FileReply<unknown> | null | undefined): string {
  const code = refusalCode(reply);
  if (code === null) return "no error code";
  const meaning = meanings[code];
  return meaning ? `error code ${code}: ${meaning}` : `error code ${code}`;
}

/** "The NAS refused to rename (error code 414: …)". */
export function refusalText(action: string, reply: FileReply<unknown> | null | undefined): string {
  return `The NAS refused to ${action} (${refusalDetail(reply)})`;
}
