/** Ctrl+N, or Command+N, by the physical key, so that keyboard layouts do not matter. */
export function isAddServerShortcut(
  event: Pick<KeyboardEvent, "code" | "ctrlKey" | "metaKey" | "shiftKey">,
): boolean {
  return event.code === "KeyN" && (event.ctrlKey || event.metaKey) && !event.shiftKey;
}
