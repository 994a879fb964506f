import { describe, expect, test } from "vitest";
import { findModelPicture, modelAccentColor, ModelPictureTable } from "./modelPictures";

const stems = [
  "DS1019plus", "DS118", "DS124", "DS1517", "DS1520plus", "DS1522plus", "DS1525plus",
  "DS1618plus", "DS1621plus", "DS1817", "DS1819plus", "DS1821plus", "DS1823xsplus",
  "DS1825plus", "DS218", "DS218plus", "DS220j", "DS220plus", "DS223", "DS223j", "DS225plus",
  "DS2422plus", "DS3018xs", "DS3617xs", "DS3617xsII", "DS3622xsplus", "DS416play", "DS418",
  "DS418play", "DS420j", "DS420plus", "DS423", "DS425plus", "DS620slim", "DS718plus",
  "DS720plus", "DS723plus", "DS725plus", "DS916plus", "DS918plus", "DS920plus", "DS923plus",
  "DS925plus", "DVA1622",
];

function stemOf(url: string | null): string | null {
  if (url === null) return null;
  return url.slice(url.lastIndexOf("/") + 1).replace(/\.png$/, "");
}

describe("ModelPictureTable", () => {
  test("holds the 44 pictures in code-point order of their stems", () => {
    expect([...ModelPictureTable.keys()]).toEqual(stems);
  });
});

describe("findModelPicture", () => {
  test.each([
    ["DS920+", "DS920plus"],
    ["ds 220 +", "DS220plus"],
    ["DS418+", "DS418"],
    ["DS218plus-X", "DS218"],
    ["DS1522xs", "DS1517"],
    ["RS1221+", null],
    ["DS923+", "DS923plus"],
    ["ds923plus", "DS923plus"],
    ["  DS3617xsII ", "DS3617xsII"],
    ["DVA1622", "DVA1622"],
    ["", null],
    [null, null],
    [undefined, null],
    ["TS-453D", null],
  ])("%j gives %s", (model, stem) => {
    expect(stemOf(findModelPicture(model))).toBe(stem);
  });
});

describe("modelAccentColor", () => {
  test.each([
    ["DS1819+", "#E3B23C"],
    ["DS3622xs+", "#E3B23C"],
    ["DS2422+", "#E3B23C"],
    ["ds1621+", "#4ADE80"],
    ["DS1522+", "#4ADE80"],
    ["DS920+", "#60A5FA"],
    ["DS723+", "#60A5FA"],
    ["DS418", "#60A5FA"],
    ["RS3621xs+", "#A78BFA"],
    ["DS1019+", "#A78BFA"],
    ["", "var(--color-accent)"],
    [null, "var(--color-accent)"],
    [undefined, "var(--color-accent)"],
  ])("%j gives %s", (model, colour) => {
    expect(modelAccentColor(model)).toBe(colour);
  });
});
