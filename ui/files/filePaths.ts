// Paths as the NAS writes them: "/share/folder/file". The root (the list of shared folders) is
// the empty path. Names are kept exactly as given: blanks, "+", "&", "#" and accents included.

export const rootPath = "";

export function segmentsOf(path: string): string[] {
  return path.split("/").filter((segment) => segment !== "");
}

/** The folder above; the root above a shared folder (and above the root). */
export function parentPath(path: string): string {
  const segments = segmentsOf(path);
  return segments.length <= 1 ? rootPath : `/${segments.slice(0, -1).join("/")}`;
}

export interface Crumb {
  name: string;
  path: string;
}

/** The breadcrumb after "Shared Folders": each segment with the path it opens. */
export function breadcrumb(path: string): Crumb[] {
  const segments = segmentsOf(path);
  return segments.map((name, index) => ({ name, path: `/${segments.slice(0, index + 1).join("/")}` }));
}

export function lastSegment(path: string): string {
  const segments = segmentsOf(path);
  return segments[segments.length - 1] ?? "";
}

/** The archive's name (without ".zip") for compressing these paths. */
export function archiveName(paths: readonly string[]): string {
  return lastSegment(paths[0] ?? "") || "archive";
}

export function archivePath(folder: string, paths: readonly string[]): string {
  return `${folder}/${archiveName(paths)}.zip`;
}
