import { ArrowDown, ArrowUp } from "lucide-react";
import { chartPoints, linePath, networkScale } from "./chartGeometry";
import { ChartPlot } from "./ChartPlot";
import { formatRate } from "./figures";

function last(values: readonly number[]): number | null {
  return values.length > 0 ? values[values.length - 1] : null;
}

/** Received and sent bytes per second on one scale, received drawn first. */
export function NetworkChart({ title, up, down }: { title: string; up: readonly number[]; down: readonly number[] }) {
  const scale = networkScale(up, down);
  return (
    <section className="resmon-chart" aria-label={title}>
      <header className="resmon-chart__header">
        <span className="resmon-chart__title">{title}</span>
        <span className="resmon-chart__flows">
          <span className="resmon-tone--down resmon-chart__flow" title="Received">
            <ArrowDown size={9} aria-hidden="true" />
            {formatRate(last(down))}
          </span>
          <span className="resmon-tone--up resmon-chart__flow" title="Sent">
            <ArrowUp size={9} aria-hidden="true" />
            {formatRate(last(up))}
          </span>
        </span>
      </header>
      <ChartPlot points={down.length}>
        <path className="resmon-chart__line resmon-tone--down" d={linePath(chartPoints(down, scale))} />
        <path className="resmon-chart__line resmon-tone--up" d={linePath(chartPoints(up, scale))} />
      </ChartPlot>
    </section>
  );
}
