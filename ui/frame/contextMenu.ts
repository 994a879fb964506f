/**
 * The web view's own right-click menu (reload, inspect, back) never opens: screens that want a
 * menu draw their own, and they still receive the event.
 */
export function blockNativeContextMenu(target: Document = document): () => void {
  const onContextMenu = (event: Event) => event.preventDefault();
  target.addEventListener("contextmenu", onContextMenu);
  return () => target.removeEventListener("contextmenu", onContextMenu);
}
