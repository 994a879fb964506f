// Where the Resource Monitor's small charts put their points: 60 slots across a 200 x 50
// drawing, the newest value always at the right edge.
import { historyLength } from "./resourceMonitorState";

export const chartWidth = 200;
export const chartHeight = 50;
const slotWidth = chartWidth / (historyLength - 1);

export type Point = readonly [x: number, y: number];

/** The last `historyLength` values as points, scaled so that `max` touches the top. */
export function chartPoints(values: readonly number[], max: number): Point[] {
  const shown = values.slice(-historyLength);
  const first = historyLength - shown.length;
  const top = max > 0 ? max : 1;
  return shown.map((value, i) => [
    (first + i) * slotWidth,
    chartHeight - (Math.min(Math.max(value, 0), top) / top) * chartHeight,
  ]);
}

function round(n: number): string {
  return Number(n.toFixed(2)).toString();
}

export function linePath(points: readonly Point[]): string {
  return points.map(([x, y], i) => `${i === 0 ? "M" : "L"}${round(x)},${round(y)}`).join(" ");
}

/** The area under the line, closed along the base line. */
export function areaPath(points: readonly Point[]): string {
  if (points.length === 0) return "";
  const left = points[0][0];
  const right = (historyLength - 1) * slotWidth;
  return `M${round(left)},${chartHeight} ${linePath(points).replace(/^M/, "L")} L${round(right)},${chartHeight} Z`;
}

/** The network chart's top: 15 % above the largest value, at least 1.15 bytes per second. */
export function networkScale(up: readonly number[], down: readonly number[]): number {
  return 1.15 * Math.max(1, ...up, ...down);
}
