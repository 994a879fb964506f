import type { AudioTrack } from "../audioStore";

export function makeTrack(path: string, overrides: Partial<AudioTrack> = {}): AudioTrack {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return {
    id: `audio-${path}`,
    path,
    name,
    title: name.replace(/\.[^.]*$/, ""),
    artist: "Unknown Artist",
    album: "Unknown Album",
    ext: name.split(".").pop() ?? "",
    size: 0,
    mtime: 0,
    folder: path.slice(0, path.lastIndexOf("/")),
    ...overrides,
  };
}
