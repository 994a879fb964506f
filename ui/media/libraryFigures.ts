import type { AudioTrack } from "./audioStore";
import type { VideoItem } from "./videoLibrary";

// What the library screens list, worked out from the library and the search text.

function matches(search: string, ...texts: string[]): boolean {
  const needle = search.toLowerCase();
  return texts.some((text) => text.toLowerCase().includes(needle));
}

export function filterVideos(items: readonly VideoItem[], search: string): VideoItem[] {
  return search === "" ? [...items] : items.filter((item) => matches(search, item.cleanName, item.name));
}

export interface Group<T> {
  name: string;
  items: T[];
}

/** Groups in the order their first member appears, members in list order. */
export function groupBy<T>(list: readonly T[], keyOf: (item: T) => string): Group<T>[] {
  const groups = new Map<string, T[]>();
  for (const item of list) {
    const key = keyOf(item);
    const group = groups.get(key);
    if (group) group.push(item);
    else groups.set(key, [item]);
  }
  return [...groups].map(([name, items]) => ({ name, items }));
}

export const recentLimit = 20;

/** Newest first by modification time; equal times keep the library's order. */
export function recentlyAdded(items: readonly VideoItem[]): VideoItem[] {
  return [...items].sort((a, b) => b.mtime - a.mtime).slice(0, recentLimit);
}

export function heroItem(items: readonly VideoItem[]): VideoItem | undefined {
  return items.find((item) => item.backdropUrl) ?? items[0];
}

export function filterTracks(tracks: readonly AudioTrack[], search: string): AudioTrack[] {
  return search === ""
    ? [...tracks]
    : tracks.filter((t) => matches(search, t.title, t.artist, t.album, t.name));
}

const byName = (a: Group<AudioTrack>, b: Group<AudioTrack>) => a.name.localeCompare(b.name);

export function artistGroups(tracks: readonly AudioTrack[]): Group<AudioTrack>[] {
  return groupBy(tracks, (t) => t.artist).sort(byName);
}

export function albumGroups(tracks: readonly AudioTrack[]): Group<AudioTrack>[] {
  return groupBy(tracks, (t) => `${t.artist} \u2014 ${t.album}`).sort(byName);
}
