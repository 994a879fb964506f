import type { ReactNode } from "react";
import { chartHeight, chartWidth } from "./chartGeometry";

/** The drawing of a small chart, stretched to its card's width; `points` is for the tests. */
export function ChartPlot({ points, children }: { points: number; children: ReactNode }) {
  return (
    <svg
      className="resmon-chart__plot"
      viewBox={`0 0 ${chartWidth} ${chartHeight}`}
      preserveAspectRatio="none"
      aria-hidden="true"
      data-points={points}
    >
      {children}
    </svg>
  );
}
