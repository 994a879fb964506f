// A video's category is the first folder below the scanned root that holds it.

export const uncategorized = "Uncategorized";

/**
 * The roots are compared on whole path segments: a file in /videos/x is not inside the root
 * /video. A file lying directly in a root falls through to the next root, and then to
 * "Uncategorized".
 */
export function findVideoCategory(path: string, roots: readonly string[]): string {
  for (const root of roots) {
    const prefix = root.endsWith("/") ? root : `${root}/`;
    if (!path.startsWith(prefix)) continue;
    const pieces = path.slice(prefix.length).split("/");
    if (pieces.length > 1 && pieces[0] !== "") return pieces[0];
  }
  return uncategorized;
}
