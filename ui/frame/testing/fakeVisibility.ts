import type { PageVisibility } from "../visibility/pageVisibility";

/** A page visibility the test turns: `show()` and `hide()` tell every listener, as the page would. */
export function fakeVisibility(startHidden = false) {
  let hidden = startHidden;
  const listeners = new Set<() => void>();
  const turn = (next: boolean) => {
    hidden = next;
    for (const listener of [...listeners]) listener();
  };
  const visibility: PageVisibility = {
    hidden: () => hidden,
    onChange: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  return { visibility, show: () => turn(false), hide: () => turn(true), listenerCount: () => listeners.size };
}
