// Whether the active server answers, as every screen's calls find out. The footer, the rack
// card and the Dashboard all show this one state, so none of them says "online" while another
// says the NAS did not answer.
import type { CallOutcome } from "../frame/commands";
import { errorText } from "../frame/errorText";

/** What one call told about the active server; null when it told nothing either way. */
export type ServerReport = { answered: true } | { answered: false; reason: string };

export const noAnswerReason = "The NAS did not answer";

// Calls that do not go to the active server through its session (or, for the logins and
// logouts, may go to another server: a Test, the start-up check).
const notAboutTheActiveServer = new Set([
  "nas_login",
  "nas_logout",
  "nas_discover",
  "nas_activity",
  "secure_save",
  "secure_load",
  "secure_delete",
  "get_proxy_port",
  "tmdb_search",
]);

// The system information answers even when every one of its NAS requests failed: each part is
// then null.
const systemInfoParts = ["dsm", "utilization", "storage", "packages"];

function everyPartMissing(value: unknown): boolean {
  if (typeof value !== "object" || value === null) return false;
  const parts = value as Record<string, unknown>;
  return systemInfoParts.every((part) => parts[part] === null);
}

/** Failures that mean the request never got an answer from the NAS (or had no session). */
export function isNoAnswer(text: string): boolean {
  return /^Network error/i.test(text) || text === "Not connected" || /timed? ?out/i.test(text);
}

export function reportFromCall(name: string, outcome: CallOutcome): ServerReport | null {
  if (name.includes(":") || notAboutTheActiveServer.has(name)) return null;
  if (outcome.ok) {
    if (name === "nas_get_system_info" && everyPartMissing(outcome.value))
      return { answered: false, reason: noAnswerReason };
    return { answered: true };
  }
  const text = errorText(outcome.error);
  return isNoAnswer(text) ? { answered: false, reason: text } : null;
}

/** The footer's and the card's tooltip: why the active server shows offline. */
export function troubleTitle(name: string, trouble: string | null): string | undefined {
  return trouble ? `${name}: ${trouble}` : undefined;
}

/** A failed connect's reason for the user; a rejection without text still says something. */
export function connectFailureText(error: string | null | undefined): string {
  const text = (error ?? "").trim();
  if (text === "") return "the server did not accept the login";
  if (text === "2FA_REQUIRED") return "it asks for a two-step code; add it again from Add Server";
  return text;
}
