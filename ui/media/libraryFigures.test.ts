import { describe, expect, test } from "vitest";
import { makeTrack } from "./testing/makeTrack";
import { albumGroups, artistGroups, filterTracks, filterVideos, heroItem, recentlyAdded } from "./libraryFigures";
import type { VideoItem } from "./videoLibrary";

function video(name: string, mtime: number, extra: Partial<VideoItem> = {}): VideoItem {
  const path = `/video/${name}.mkv`;
  return { id: path, path, name: `${name}.mkv`, cleanName: name, size: 0, mtime, folder: "/video", category: "Uncategorized", ...extra };
}

describe("video figures", () => {
  const items = [video("Alpha", 5), video("Beta", 9, { backdropUrl: "b" }), video("Gamma", 5)];

  test("search matches the title or the file name, ignoring case", () => {
    expect(filterVideos(items, "ALPHA.mkv").map((i) => i.cleanName)).toEqual(["Alpha"]);
    expect(filterVideos(items, "")).toHaveLength(3);
  });

  test("recently added: newest first, ties in library order, at most 20", () => {
    expect(recentlyAdded(items).map((i) => i.cleanName)).toEqual(["Beta", "Alpha", "Gamma"]);
    expect(recentlyAdded(Array.from({ length: 30 }, (_, i) => video(`V${i}`, i)))).toHaveLength(20);
  });

  test("the hero is the first item with a backdrop, else the first item", () => {
    expect(heroItem(items)?.cleanName).toBe("Beta");
    expect(heroItem([items[0]])?.cleanName).toBe("Alpha");
    expect(heroItem([])).toBeUndefined();
  });
});

describe("music figures", () => {
  const tracks = [
    makeTrack("/m/1.mp3", { title: "Song", artist: "Queen", album: "Innuendo" }),
    makeTrack("/m/2.mp3", { title: "Other", artist: "ABBA", album: "Arrival" }),
    makeTrack("/m/3.mp3", { title: "Third", artist: "Queen", album: "Jazz" }),
  ];

  test("search finds a text only the album holds", () => {
    expect(filterTracks(tracks, "innu").map((t) => t.title)).toEqual(["Song"]);
  });

  test("one artist group per artist, one album group per artist and album, sorted", () => {
    expect(artistGroups(tracks).map((g) => [g.name, g.items.length])).toEqual([["ABBA", 1], ["Queen", 2]]);
    expect(albumGroups(tracks).map((g) => g.name)).toEqual(["ABBA \u2014 Arrival", "Queen \u2014 Innuendo", "Queen \u2014 Jazz"]);
  });
});
