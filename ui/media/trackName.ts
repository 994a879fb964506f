import { withoutExtension } from "./videoName";

// Turns a music file's name into title and artist; the album comes from its folder later.

export interface TrackName {
  title: string;
  artist: string;
  album: string;
}

export const unknownArtist = "Unknown Artist";
export const unknownAlbum = "Unknown Album";

function tidy(text: string): string {
  return text.replace(/_/g, " ").replace(/\s+/g, " ").trim();
}

/** "Artist - Title.mp3"; the split comes before a leading track number is removed. */
export function parseTrackName(fileName: string): TrackName {
  const rest = withoutExtension(fileName);
  let artist = unknownArtist;
  let title = rest;
  const dash = rest.slice(1).search(/[-\u2013\u2014]/);
  if (dash >= 0) {
    const at = dash + 1;
    artist = rest.slice(0, at).trim();
    title = rest.slice(at + 1).trim();
  }
  title = tidy(title.replace(/^\d{1,3}[.\s-]+/, ""));
  artist = tidy(artist);
  return { title: title || rest, artist: artist || unknownArtist, album: unknownAlbum };
}

/** A shuffled copy (Fisher-Yates). */
export function shuffleList<T>(list: readonly T[], random: () => number = Math.random): T[] {
  const copy = [...list];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}
