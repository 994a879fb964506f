// The search term follows what is typed, trimmed, once typing has paused for `delayMs`; a term
// equal to the one in force is not sent again.

export const searchPauseMs = 350;

export interface SearchDelay {
  type: (text: string) => void;
  /** The term in force changes without waiting (the search box was cleared, the space changed). */
  reset: (term?: string) => void;
  cancel: () => void;
}

export function createSearchDelay(
  onTerm: (term: string) => void,
  delayMs = searchPauseMs,
): SearchDelay {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let current = "";
  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  return {
    type: (text) => {
      cancel();
      timer = setTimeout(() => {
        timer = undefined;
        const term = text.trim();
        if (term === current) return;
        current = term;
        onTerm(term);
      }, delayMs);
    },
    reset: (term = "") => {
      cancel();
      current = term;
    },
    cancel,
  };
}
