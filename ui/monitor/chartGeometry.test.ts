import { describe, expect, test } from "vitest";
import { areaPath, chartPoints, linePath, networkScale } from "./chartGeometry";

describe("chart geometry", () => {
  test("the newest value sits at the right edge; fewer values start further right", () => {
    const points = chartPoints([0, 50, 100], 100);
    const slot = 200 / 59;
    expect(points).toEqual([
      [57 * slot, 50],
      [58 * slot, 25],
      [200, 0],
    ]);
  });

  test("60 values fill the width; more keep the newest 60; values clamp to the scale", () => {
    const values = Array.from({ length: 61 }, (_, i) => i);
    const points = chartPoints(values, 100);
    expect(points).toHaveLength(60);
    expect(points[0][0]).toBe(0);
    expect(chartPoints([150, -3], 100).map(([, y]) => y)).toEqual([0, 50]);
  });

  test("line and area paths", () => {
    const points = chartPoints([0, 100], 100);
    expect(linePath(points)).toBe("M196.61,50 L200,0");
    expect(areaPath(points)).toBe("M196.61,50 L196.61,50 L200,0 L200,50 Z");
    expect(areaPath([])).toBe("");
  });

  test("the network scale is 15 % above the largest value, never below 1.15", () => {
    expect(networkScale([100, 400], [200])).toBeCloseTo(460);
    expect(networkScale([], [])).toBeCloseTo(1.15);
    expect(networkScale([0.2], [0])).toBeCloseTo(1.15);
  });
});
