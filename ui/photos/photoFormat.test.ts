import { describe, expect, test } from "vitest";
import { formatMonthTitle, formatPhotoDate, formatPhotoSize } from "./photoFormat";

// Mid-month and mid-day, so that every time zone sees the same month and day.
const march15 = Date.UTC(2024, 2, 15, 12) / 1000;

describe("formatPhotoSize", () => {
  test.each<[number | undefined, string]>([
    [undefined, "—"],
    [0, "—"],
    [1, "1 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1024 ** 2, "1.0 MB"],
    [5.25 * 1024 ** 2, "5.3 MB"],
    [1024 ** 3, "1.0 GB"],
    [3 * 1024 ** 4, "3072.0 GB"],
  ])("%s bytes show as %s", (bytes, shown) => {
    expect(formatPhotoSize(bytes)).toBe(shown);
  });
});

describe("dates", () => {
  test("a month title is the long month and the year", () => {
    expect(formatMonthTitle(march15, "en-US")).toBe("March 2024");
  });

  test.each([0, undefined, null])("%s has no date", (seconds) => {
    expect(formatMonthTitle(seconds, "en-US")).toBe("Date unavailable");
    expect(formatPhotoDate(seconds, true, "en-US")).toBe("Date unavailable");
  });

  test("a date is written in the medium style, with the short time when asked", () => {
    expect(formatPhotoDate(march15, false, "en-US")).toBe("Mar 15, 2024");
    expect(formatPhotoDate(march15, true, "en-US")).toMatch(/^Mar 15, 2024, \d{1,2}:\d{2}/);
  });
});
