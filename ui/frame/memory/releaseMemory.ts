import { invoke } from "../commands";

/**
 * Asks the shell to have the web view's process give back the free memory it holds (after a
 * screen let go of many pictures). Only a hint: a shell that cannot, or refuses, changes nothing.
 */
export function releaseMemory(): void {
  try {
    invoke("window:release_memory").catch(() => {});
  } catch {
    // No bridge to ask: nothing to release through.
  }
}
