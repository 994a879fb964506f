import { invoke } from "../commands";

/**
 * Maximises or restores the window after asking the shell how it is now, since a double press
 * on the drag region or the system may have changed it behind the button's back. Answers the
 * new state; a failed operation rejects and the caller keeps what it showed.
 */
export async function toggleMaximized(): Promise<boolean> {
  const maximized = await invoke("window:is_maximized");
  if (maximized) {
    await invoke("window:unmaximize");
    return false;
  }
  await invoke("window:maximize");
  return true;
}

/** Window operations the shell refuses change nothing on screen and are not reported. */
export function closeWindow(): void {
  invoke("window:close").catch(() => {});
}

export function minimizeWindow(): void {
  invoke("window:minimize").catch(() => {});
}
