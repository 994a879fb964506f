// A refusal by the NAS (a reply whose `success` is not true) put into words, so a screen never
// passes it off as done.
import type { NasReply } from "./packageTypes";

// What the NAS's own codes mean, for the ones these screens meet.
const meanings: Record<number, string> = {
  100: "unknown error",
  101: "a parameter is missing",
  102: "the NAS does not offer this service",
  103: "the NAS does not offer this action",
  104: "the NAS does not support this version of the request",
  105: "this account has no permission; an administrator is needed",
  106: "the session has timed out",
  107: "the session was ended by another login",
  114: "a parameter is missing",
  119: "the session is no longer valid",
  120: "a parameter is not valid",
  289: "the package is not signed by a publisher the NAS trusts; Package Center's trust level setting decides which",
};

export function refusalCode(reply: NasReply<unknown> | null | undefined): number | null {
  const code = reply?.error?.code;
  return typeof code === "number" ? code : null;
}

/** Whether the NAS said yes; a reply without a true `success` did not. */
export function isConfirmed(reply: NasReply<unknown> | null | undefined): boolean {
  return reply?.success === true;
}

export function codeMeaning(code: number): string | null {
  return meanings[code] ?? null;
}

/** "error code 105: this account has no permission…", or "no error code" when it gave none. */
export function refusalText(reply: NasReply<unknown> | null | undefined): string {
  const code = refusalCode(reply);
  if (code === null) return "no error code";
  const meaning = codeMeaning(code);
  return meaning ? `error code ${code}: ${meaning}` : `error code ${code}`;
}
