// Keeping the keyboard inside a modal layer: Tab and Shift+Tab go round the layer's own
// controls, and the focus goes back where it was once the layer closes.

const focusableSelector = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]",
  "[contenteditable='true']",
].join(",");

/**
 * Where Tab moves to among `count` controls from the one at `current` (-1: focus is on none
 * of them, or outside the layer); null when there is nowhere to go.
 */
export function nextFocusIndex(count: number, current: number, backwards: boolean): number | null {
  if (count === 0) return null;
  if (current < 0 || current >= count) return backwards ? count - 1 : 0;
  return backwards ? (current - 1 + count) % count : (current + 1) % count;
}

/** The controls inside `root` that Tab stops at, in document order. */
export function tabStops(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(focusableSelector)).filter(
    (element) => element.tabIndex >= 0 && !element.closest("[inert]") && !element.hidden,
  );
}

/** Moves the focus for a Tab press inside `root`; true when it did (the press is then used). */
export function trapTab(root: HTMLElement, backwards: boolean): boolean {
  const stops = tabStops(root);
  const current = stops.indexOf(document.activeElement as HTMLElement);
  const next = nextFocusIndex(stops.length, current, backwards);
  if (next === null) {
    // Nothing to stop at: the focus stays on the layer itself rather than leaving it.
    root.focus();
    return true;
  }
  stops[next].focus();
  return true;
}

/** The element to give the focus back to, if it can still take it. */
export function focusBackTarget(previous: Element | null): HTMLElement | null {
  if (!(previous instanceof HTMLElement) || !previous.isConnected) return null;
  if (previous === document.body) return null;
  return previous;
}
