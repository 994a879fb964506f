// Every store registers its reset here. The NAS stores (what a screen read from the active
// NAS) are reset whenever the active NAS changes or logs out, so that no screen shows one
// server's data under another; tests reset every store before each render.

type Reset = () => void;

/** "nas": the store holds data of the active NAS. "app": it outlives a change of NAS. */
export type StoreScope = "nas" | "app";

const resets = new Map<Reset, StoreScope>();

export function registerStore(reset: Reset, scope: StoreScope = "nas"): void {
  resets.set(reset, scope);
}

/** Clears what every screen read from the NAS that was active. */
export function resetNasStores(): void {
  for (const [reset, scope] of resets) if (scope === "nas") reset();
}

/** Every store back to its initial state, as at start (for tests). */
export function resetAllStores(): void {
  for (const reset of resets.keys()) reset();
}
