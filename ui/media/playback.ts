// Small rules the players share.

/** Minutes, ":" and two-digit seconds; "0:00" for a missing or invalid time. */
export function formatTime(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < 0) return "0:00";
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

/** A pause keeps its place when it is more than 5 s from either end of a track of known length. */
export function worthBookmarking(position: number, duration: number): boolean {
  return Number.isFinite(duration) && duration > 0 && position > 5 && position < duration - 5;
}

/** The lower-cased text after the last dot; the whole name when it has none. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(dot + 1)).toLowerCase();
}

/** How the in-page player (Media Source Extensions) is fed a file, or null for the native player. */
export function inPageStreamType(name: string): "mpegts" | "flv" | null {
  const ext = fileExtension(name);
  return ext === "ts" ? "mpegts" : ext === "flv" ? "flv" : null;
}

export function formatVideoSize(bytes: number): string {
  if (!(bytes > 0)) return "";
  const gib = 1024 ** 3;
  return bytes >= gib ? `${(bytes / gib).toFixed(1)} GB` : `${Math.round(bytes / 1024 ** 2)} MB`;
}
