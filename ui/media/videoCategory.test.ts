import { describe, expect, test } from "vitest";
import { findVideoCategory } from "./videoCategory";

describe("findVideoCategory", () => {
  test.each([
    ["/video/Movies/a.mkv", ["/video"], "Movies"],
    ["/video/Movies/Sci-Fi/a.mkv", ["/video"], "Movies"],
    ["/video/a.mkv", ["/video"], "Uncategorized"],
    // Only whole segments: /videos merely begins with the text of /video.
    ["/videos/x/y.mkv", ["/video"], "Uncategorized"],
    ["/videos/x/y.mkv", ["/video", "/videos"], "x"],
    // A file directly in the first root falls through to a later root that holds it deeper.
    ["/video/Kids/a.mkv", ["/video/Kids", "/video"], "Kids"],
    ["/video/Movies/a.mkv", ["/video/"], "Movies"],
    ["/share/Films/a.mkv", ["/"], "share"],
    ["/other/a.mkv", [], "Uncategorized"],
  ])("%s under %j is in %s", (path, roots, category) => {
    expect(findVideoCategory(path, roots)).toBe(category);
  });
});
