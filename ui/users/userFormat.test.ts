import { describe, expect, test } from "vitest";
import {
  avatarStyle,
  formatPasswordDate,
  formatQuotaSize,
  makeAvatarInitials,
  pickAvatarColor,
} from "./userFormat";

describe("avatars", () => {
  // The expected colours were worked out with exact integer arithmetic, wrapping only the shift.
  test.each([
    ["", "#4ade80"],
    ["a", "#818cf8"],
    ["admin", "#60a5fa"],
    ["maria", "#c084fc"],
    ["a-very-long-account-name-that-overflows", "#a3e635"],
  ])("the colour of %j is %s", (name, colour) => {
    expect(pickAvatarColor(name)).toBe(colour);
  });

  test("the avatar style adds the alpha suffixes", () => {
    const { color, background, borderColor } = avatarStyle("maria");
    expect(background).toBe(`${color}20`);
    expect(borderColor).toBe(`${color}40`);
  });

  test.each([
    ["lena", "LE"],
    ["maria.keller", "MK"],
    ["jonas_brandt-it", "JB"],
    ["Ann  Lee", "AL"],
    ["_bob", "_B"],
    ["x", "X"],
    ["", ""],
  ])("initials of %j are %j", (name, initials) => {
    expect(makeAvatarInitials(name)).toBe(initials);
  });
});

describe("sizes and dates", () => {
  test.each([
    [0, "0 B"],
    [-5, "0 B"],
    [Number.NaN, "0 B"],
    [512, "512 B"],
    [1_536, "2 KB"],
    [1_048_576, "1.00 MB"],
    [1_572_864, "1.50 MB"],
    [1024 ** 3 * 500, "500.00 GB"],
    [1024 ** 4 * 2.5, "2.50 TB"],
    [1024 ** 5, "1024.00 TB"],
  ])("formatQuotaSize(%d) is %j", (bytes, text) => {
    expect(formatQuotaSize(bytes)).toBe(text);
  });

  test.each([[undefined], [0], ["1700000000"], [Number.NaN]])("formatPasswordDate(%j) is N/A", (value) => {
    expect(formatPasswordDate(value)).toBe("N/A");
  });

  test("a time reads day/month/year", () => {
    const noon = new Date(2024, 5, 1, 12).getTime() / 1000;
    expect(formatPasswordDate(noon)).toBe("01/06/2024");
  });
});
