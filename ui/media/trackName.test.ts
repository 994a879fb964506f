import { describe, expect, test } from "vitest";
import { parseTrackName, shuffleList } from "./trackName";

describe("parseTrackName", () => {
  test.each([
    ["Artist - Title.mp3", "Artist", "Title"],
    ["01 - Intro.mp3", "01", "Intro"],
    ["01. Song Name.flac", "Unknown Artist", "Song Name"],
    ["Queen \u2013 Bohemian Rhapsody.flac", "Queen", "Bohemian Rhapsody"],
    ["Band \u2014 Song.ogg", "Band", "Song"],
    ["AC-DC - Back In Black.mp3", "AC", "DC - Back In Black"],
    ["123.mp3", "Unknown Artist", "123"],
    ["Some_Artist - 03 - Some_Song.m4a", "Some Artist", "Some Song"],
    ["-Intro.mp3", "Unknown Artist", "-Intro"],
    [" - Only.mp3", "Unknown Artist", "Only"],
    ["Artist -.mp3", "Artist", "Artist -"],
  ])("%s is %s / %s", (fileName, artist, title) => {
    expect(parseTrackName(fileName)).toEqual({ artist, title, album: "Unknown Album" });
  });
});

describe("shuffleList", () => {
  test("swaps each position from the last down with a random one at or before it", () => {
    // random() = 0 always picks the first position: [1,2,3,4] -> [2,3,4,1].
    expect(shuffleList([1, 2, 3, 4], () => 0)).toEqual([2, 3, 4, 1]);
    // Just below 1 always picks the position itself: unchanged.
    expect(shuffleList([1, 2, 3, 4], () => 0.999)).toEqual([1, 2, 3, 4]);
  });

  test("leaves the original alone and keeps every element", () => {
    const list = Array.from({ length: 50 }, (_, i) => i);
    const shuffled = shuffleList(list);
    expect(list).toEqual(Array.from({ length: 50 }, (_, i) => i));
    expect([...shuffled].sort((a, b) => a - b)).toEqual(list);
  });
});
