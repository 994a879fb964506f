import { describe, expect, test } from "vitest";
import { toPhotoItem, type PhotoItem } from "./photoRecords";
import { filterByType, groupByMonth, rowHeight, tileGrid, timelineRows } from "./timelineLayout";

const day = (year: number, month: number, date = 15) => Date.UTC(year, month - 1, date, 12) / 1000;

function makeItem(id: number, time: number, type = "photo"): PhotoItem {
  return toPhotoItem({ id, time, type });
}

describe("month groups", () => {
  test("items go to the group of their month, groups in the order their month first appears", () => {
    const items = [
      makeItem(1, day(2024, 3, 20)),
      makeItem(2, day(2024, 3, 2)),
      makeItem(3, day(2023, 12)),
      makeItem(4, 0),
      makeItem(5, day(2024, 3, 1)), // not next to the others of March: still joins them
      makeItem(6, day(2022, 12)), // December of another year is another month
    ];
    const groups = groupByMonth(items, "en-US");
    expect(groups.map((group) => [group.title, group.items.map((item) => item.id)])).toEqual([
      ["March 2024", [1, 2, 5]],
      ["December 2023", [3]],
      ["Date unavailable", [4]],
      ["December 2022", [6]],
    ]);
  });

  test.each([
    ["all", [1, 2, 3]],
    ["photos", [1, 3]],
    ["videos", [2]],
  ] as const)("the %s filter keeps %j", (filter, ids) => {
    const items = [makeItem(1, 1), makeItem(2, 2, "video"), makeItem(3, 3, "live")];
    expect(filterByType(items, filter).map((item) => item.id)).toEqual(ids);
  });
});

describe("timeline rows", () => {
  test("each month is a heading over rows of tiles, and a last row loads more", () => {
    const march = Array.from({ length: 7 }, (_, i) => makeItem(i + 1, day(2024, 3)));
    const april = [makeItem(8, day(2024, 4))];
    const rows = timelineRows(groupByMonth([...april, ...march], "en-US"), 3, true);
    expect(rows.map((row) => (row.kind === "tiles" ? row.items.map((item) => item.id) : row.kind))).toEqual([
      "heading",
      [8],
      "heading",
      [1, 2, 3],
      [4, 5, 6],
      [7],
      "more",
    ]);
    expect(new Set(rows.map((row) => row.key)).size).toBe(rows.length);
    expect(timelineRows([], 3, true)).toEqual([]);
  });

  test.each([
    // width, window width: columns, tile width
    [1000, 1280, 7, 139.42857142857142],
    [1000, 980, 9, 107.55555555555556],
    [500, 700, 5, 96.8],
    [50, 700, 1, 50],
  ])("a row %d px wide in a %d px window holds %d tiles of %d px", (width, windowWidth, columns, tile) => {
    expect(tileGrid(width, windowWidth)).toEqual({ columns, tile });
  });

  test("row heights: the tile and its gap, headings with the space between groups", () => {
    const rows = timelineRows(groupByMonth([makeItem(1, day(2024, 3)), makeItem(2, day(2024, 2))], "en-US"), 4, false);
    expect(rows.map((row, index) => rowHeight(row, index, 100))).toEqual([40, 104, 58, 104]);
  });
});
