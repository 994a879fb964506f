import { useEffect, useRef, type RefObject } from "react";
import { focusBackTarget, trapTab } from "./focusTrap";

// Layers shown now, the newest last: only the newest one answers the keyboard.
const shown: object[] = [];

export interface ModalFocusOptions {
  /** Whether the layer is shown; the hook does nothing while it is not. */
  active?: boolean;
  /** Called on Escape (the layer's Cancel). */
  onEscape?: () => void;
}

/**
 * While a modal layer is shown: Tab stays among its controls, Escape calls `onEscape`, and
 * once it goes the focus returns to the element that had it before the layer opened.
 */
export function useModalFocus(root: RefObject<HTMLElement | null>, { active = true, onEscape }: ModalFocusOptions) {
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    if (!active) return;
    const before = document.activeElement;
    const layer = root.current;
    const token = {};
    shown.push(token);
    // Controls that take the focus themselves (autofocus) have done so by now.
    if (layer && !layer.contains(document.activeElement)) {
      if (!layer.hasAttribute("tabindex")) layer.tabIndex = -1;
      layer.focus();
    }
    const onKeyDown = (event: KeyboardEvent) => {
      const current = root.current;
      if (!current || shown[shown.length - 1] !== token) return;
      if (event.key === "Escape" && escape.current) {
        event.preventDefault();
        event.stopPropagation();
        escape.current();
      } else if (event.key === "Tab" && !event.altKey && !event.ctrlKey && !event.metaKey) {
        if (trapTab(current, event.shiftKey)) event.preventDefault();
      }
    };
    document.addEventListener("keydown", onKeyDown, true);
    return () => {
      document.removeEventListener("keydown", onKeyDown, true);
      shown.splice(shown.indexOf(token), 1);
      focusBackTarget(before)?.focus();
    };
  }, [active, root]);
}
