// The timeline as rows: month headings and rows of tiles, so that only the rows in view are
// drawn however many items are loaded.
import { formatMonthTitle } from "./photoFormat";
import type { PhotoItem } from "./photoRecords";

export type TypeFilter = "all" | "photos" | "videos";

export function filterByType(items: readonly PhotoItem[], filter: TypeFilter): PhotoItem[] {
  if (filter === "photos") return items.filter((item) => item.type !== "video");
  if (filter === "videos") return items.filter((item) => item.type === "video");
  return items.slice();
}

export interface MonthGroup {
  title: string;
  items: PhotoItem[];
}

/** Groups in the order their titles first appear; a month's later items join its first group. */
export function groupByMonth(items: readonly PhotoItem[], locale?: string): MonthGroup[] {
  const groups = new Map<string, PhotoItem[]>();
  // One formatter call per distinct month: items of the same month share the title.
  const titles = new Map<number, string>();
  for (const item of items) {
    const month = monthIndex(item.time);
    let title = titles.get(month);
    if (title === undefined) {
      title = formatMonthTitle(item.time, locale);
      titles.set(month, title);
    }
    let members = groups.get(title);
    if (!members) {
      members = [];
      groups.set(title, members);
    }
    members.push(item);
  }
  return [...groups].map(([title, members]) => ({ title, items: members }));
}

function monthIndex(seconds: number): number {
  if (!seconds) return Number.NaN;
  const date = new Date(seconds * 1000);
  return date.getFullYear() * 12 + date.getMonth();
}

export type TimelineRow =
  | { kind: "heading"; key: string; title: string; count: number }
  | { kind: "tiles"; key: string; items: PhotoItem[] }
  | { kind: "more"; key: string };

export function timelineRows(
  groups: readonly MonthGroup[],
  columns: number,
  hasMore: boolean,
): TimelineRow[] {
  const perRow = Math.max(1, Math.floor(columns));
  const rows: TimelineRow[] = [];
  for (const group of groups) {
    rows.push({ kind: "heading", key: `h:${group.title}`, title: group.title, count: group.items.length });
    for (let start = 0; start < group.items.length; start += perRow) {
      const items = group.items.slice(start, start + perRow);
      rows.push({ kind: "tiles", key: `t:${items[0].id}:${group.title}`, items });
    }
  }
  if (hasMore && rows.length > 0) rows.push({ kind: "more", key: "more" });
  return rows;
}

export const tileGap = 4;

/** The narrowest tile for the window's width. */
export function minimumTileWidth(windowWidth: number): number {
  if (windowWidth <= 760) return 92;
  if (windowWidth <= 980) return 105;
  return 122;
}

/** How many tiles fit in a row of `width` pixels, and how wide each then is. */
export function tileGrid(width: number, windowWidth: number): { columns: number; tile: number } {
  const minimum = minimumTileWidth(windowWidth);
  const columns = Math.max(1, Math.floor((width + tileGap) / (minimum + tileGap)));
  const tile = Math.max(1, (width - (columns - 1) * tileGap) / columns);
  return { columns, tile };
}

export const headingHeight = 40;
export const moreRowHeight = 64;
/** Space between month groups, added above every heading but the first. */
export const groupGap = 18;

export function rowHeight(row: TimelineRow, index: number, tile: number): number {
  switch (row.kind) {
    case "heading":
      return headingHeight + (index === 0 ? 0 : groupGap);
    case "tiles":
      return tile + tileGap;
    case "more":
      return moreRowHeight;
  }
}
