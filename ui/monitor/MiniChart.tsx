import { areaPath, chartPoints, linePath } from "./chartGeometry";
import { ChartPlot } from "./ChartPlot";
import { unavailableText } from "./figures";

/** A small line chart of the last samples, newest at the right, in a colour role. */
export function MiniChart({
  title,
  data,
  tone,
  suffix = "",
  max = 100,
}: {
  title: string;
  data: readonly number[];
  tone: string;
  suffix?: string;
  max?: number;
}) {
  const points = chartPoints(data, max);
  const last = data.length > 0 ? data[data.length - 1] : null;
  const gradient = `grad-${title.replace(/\s+/g, "")}`;
  return (
    <section className={`resmon-chart resmon-tone--${tone}`} aria-label={title}>
      <header className="resmon-chart__header">
        <span className="resmon-chart__title">{title}</span>
        <span className="resmon-chart__value">
          {last === null ? unavailableText : `${last.toFixed(1)}${suffix}`}
        </span>
      </header>
      <ChartPlot points={points.length}>
        <defs>
          <linearGradient id={gradient} x1="0" y1="0" x2="0" y2="1">
            <stop offset="0%" className="resmon-chart__stop" style={{ stopOpacity: 0.3 }} />
            <stop offset="100%" className="resmon-chart__stop" style={{ stopOpacity: 0.02 }} />
          </linearGradient>
        </defs>
        {points.length > 0 && (
          <>
            <path d={areaPath(points)} fill={`url(#${gradient})`} />
            <path className="resmon-chart__line" d={linePath(points)} />
          </>
        )}
      </ChartPlot>
    </section>
  );
}
