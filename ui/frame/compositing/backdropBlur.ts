// Without a GPU the shell has the page painted on the CPU, which redraws only what moved and so
// keeps the endless ambient animations cheap; but that painting has no backdrop filter. While
// something drawn with one (a dialog's blurred backdrop, a popover, a sticky header) is in the
// page, the page asks the shell for its GL compositor, and lets it go once the last is gone. On
// a machine with a GPU the shell composites with GL anyway and the asks change nothing.
import { invoke } from "../commands";

/** Everything whose style sheet draws it with `backdrop-filter`. */
export const backdropBlurSelectors = [
  ".nas-modal-backdrop",
  ".confirm-overlay",
  ".nas-account-popover",
  ".ctx-menu",
  ".log-table th",
  ".photos__modal-backdrop",
  ".ug__menu",
  ".ug__modal-backdrop",
] as const;

export interface BackdropBlurOptions {
  /** Whether something drawn with a backdrop filter is in the page now. */
  present?: () => boolean;
  /** Calls `listener` after the page's elements changed; returns the unsubscribe. */
  onChange?: (listener: () => void) => () => void;
  /** Tells the shell which compositing the page needs. */
  ask?: (accelerated: boolean) => void;
}

const selector = backdropBlurSelectors.join(", ");

const liveOptions: Required<BackdropBlurOptions> = {
  present: () => document.querySelector(selector) !== null,
  onChange: (listener) => {
    const observer = new MutationObserver(listener);
    observer.observe(document.body, { childList: true, subtree: true });
    return () => observer.disconnect();
  },
  ask: (accelerated) => {
    invoke("window:set_compositing", { accelerated }).catch(() => {});
  },
};

/** Watches the page for backdrop filters and asks for GL only while one is shown. */
export function watchBackdropBlur(options: BackdropBlurOptions = {}): () => void {
  const present = options.present ?? liveOptions.present;
  const onChange = options.onChange ?? liveOptions.onChange;
  const ask = options.ask ?? liveOptions.ask;
  // The shell starts without GL; only a change is worth a call.
  let asked = false;
  const check = () => {
    const needed = present();
    if (needed === asked) return;
    asked = needed;
    ask(needed);
  };
  const unsubscribe = onChange(check);
  check();
  return () => {
    unsubscribe();
    if (asked) ask(false);
  };
}
