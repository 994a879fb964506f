import { describe, expect, test } from "vitest";
import { parseVideoName } from "./videoName";

describe("parseVideoName", () => {
  test.each([
    ["The.Matrix.1999.1080p.BluRay.x264.mkv", "The Matrix", "1999"],
    ["Breaking.Bad.S01E02.720p.HDTV.mkv", "Breaking Bad", undefined],
    ["Movie Name (2010) [1080p].mp4", "Movie Name", "2010"],
    ["Inception 2010.mp4", "Inception 2010", undefined],
    ["Show.S02.E05.mkv", "Show", undefined],
    ["Show.S01.EP02.mkv", "Show", undefined],
    ["Show Season 2 Episode 4.mkv", "Show", undefined],
    ["Film.Part.2.DVDRip.avi", "Film Part 2", undefined],
    ["Film Part 2.avi", "Film", undefined],
    ["Movie.HDRip.avi", "Movie ip", undefined],
    ["[Group] Anime Title - 05 [720p].mkv", "Anime Title 05", undefined],
    ["___.mkv", "___.mkv", undefined],
    ["Title_2001_Cut.mkv", "Title 2001 Cut", undefined],
    ["Old.Film.1950.REMASTERED.mkv", "Old Film", "1950"],
    ["Blade.Runner.2049.2017.WEB-DL.H.265.mp4", "Blade Runner", "2049"],
    ["Clip.TS", "Clip", undefined],
  ])("%s gives %s (%s)", (fileName, cleanName, year) => {
    expect(parseVideoName(fileName)).toEqual(year === undefined ? { cleanName } : { cleanName, year });
  });
});
