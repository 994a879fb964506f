import { describe, expect, test } from "vitest";
import { fileExtension, formatTime, formatVideoSize, inPageStreamType, worthBookmarking } from "./playback";

describe("player rules", () => {
  test.each([
    [0, "0:00"],
    [59.9, "0:59"],
    [61, "1:01"],
    [3725, "62:05"],
    [NaN, "0:00"],
    [Infinity, "0:00"],
  ])("formatTime(%s) is %s", (seconds, text) => expect(formatTime(seconds)).toBe(text));

  test.each([
    [10, 200, true],
    [3, 200, false],
    [197, 200, false],
    [10, 0, false],
    [10, NaN, false],
  ])("a pause at %s of %s keeps a bookmark: %s", (position, duration, kept) =>
    expect(worthBookmarking(position, duration)).toBe(kept));

  test.each([
    ["Clip.TS", "ts", "mpegts"],
    ["show.flv", "flv", "flv"],
    ["movie.mkv", "mkv", null],
    ["video.m2ts", "m2ts", null],
    ["mp4", "mp4", null],
    ["", "", null],
  ])("%s has the extension %s and plays in-page as %s", (name, ext, type) => {
    expect(fileExtension(name)).toBe(ext);
    expect(inPageStreamType(name)).toBe(type);
  });

  test.each([
    [1_610_612_736, "1.5 GB"],
    [734_003_200, "700 MB"],
    [400_000, "0 MB"],
    [0, ""],
    [-5, ""],
  ])("formatVideoSize(%s) is %s", (bytes, text) => expect(formatVideoSize(bytes)).toBe(text));
});
