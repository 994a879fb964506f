// The media center's preferences and libraries in the web view's local storage. A write can
// fail (the storage is full, mostly because of thumbnails kept as data addresses): callers get
// the failure as a text and keep what they hold in memory.

/** The stored JSON under the key, or null when it is absent or does not parse. */
export function readStoredJson(key: string): unknown {
  let text: string | null;
  try {
    text = window.localStorage.getItem(key);
  } catch {
    return null;
  }
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function readStoredText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function isQuotaError(error: unknown): boolean {
  return (
    error instanceof DOMException &&
    (error.name === "QuotaExceededError" || error.name === "NS_ERROR_DOM_QUOTA_REACHED" || error.code === 22)
  );
}

/** Writes the text; answers null, or why it could not be written. */
export function writeStored(key: string, text: string): string | null {
  try {
    window.localStorage.setItem(key, text);
    return null;
  } catch (error) {
    return isQuotaError(error) ? "the local storage is full" : error instanceof Error ? error.message : String(error);
  }
}

export function removeStored(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Nothing to keep: an unreadable storage holds nothing of ours.
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The last segment of a NAS path ("/music/Jazz/" gives "Jazz"). */
export function lastSegment(path: string): string {
  const pieces = path.split("/").filter((piece) => piece !== "");
  return pieces.length > 0 ? pieces[pieces.length - 1] : path;
}
