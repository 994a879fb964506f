import { useReducer } from "react";

// One selection for every list that selects: a click selects one item, Ctrl/Cmd-click toggles
// one, Shift-click selects the range from the anchor, and select all / clear. Items are named
// by their keys; `order` is the list as shown, so that a range follows what the user sees.

export interface Selection {
  selected: ReadonlySet<string>;
  /** Where the next Shift-click range starts; the last item clicked without Shift. */
  anchor: string | null;
}

export type SelectionAction =
  | { type: "click"; key: string; order: readonly string[]; toggle?: boolean; range?: boolean }
  | { type: "select-all"; order: readonly string[] }
  | { type: "clear" }
  /** Drops keys that are no longer in the list (after a reload or a delete). */
  | { type: "keep-only"; order: readonly string[] };

export const emptySelection: Selection = { selected: new Set(), anchor: null };

function rangeOf(order: readonly string[], from: string, to: string): string[] {
  const start = order.indexOf(from);
  const end = order.indexOf(to);
  if (start < 0 || end < 0) return [to];
  return order.slice(Math.min(start, end), Math.max(start, end) + 1);
}

export function selectionReducer(state: Selection, action: SelectionAction): Selection {
  switch (action.type) {
    case "click": {
      const { key, order } = action;
      if (action.range && state.anchor !== null) {
        const range = rangeOf(order, state.anchor, key);
        const selected = action.toggle ? new Set([...state.selected, ...range]) : new Set(range);
        return { selected, anchor: state.anchor };
      }
      if (action.toggle) {
        const selected = new Set(state.selected);
        if (selected.has(key)) selected.delete(key);
        else selected.add(key);
        return { selected, anchor: key };
      }
      return { selected: new Set([key]), anchor: key };
    }
    case "select-all":
      return { selected: new Set(action.order), anchor: state.anchor };
    case "clear":
      return emptySelection;
    case "keep-only": {
      const present = new Set(action.order);
      const selected = new Set([...state.selected].filter((key) => present.has(key)));
      const anchor = state.anchor !== null && present.has(state.anchor) ? state.anchor : null;
      return { selected, anchor };
    }
  }
}

/** What a mouse click asks for: Ctrl or Cmd toggles, Shift extends a range. */
export function clickModifiers(event: { ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }) {
  return { toggle: event.ctrlKey || event.metaKey, range: event.shiftKey };
}

export function useSelection() {
  const [selection, dispatch] = useReducer(selectionReducer, emptySelection);
  return { selection, dispatch };
}
