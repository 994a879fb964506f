import type { ReactNode } from "react";
import { unavailableText } from "./figures";

export interface GaugeDetail {
  label: string;
  value: string;
}

const radius = 52;
const circumference = 2 * Math.PI * radius;

/** A ring gauge of a percent in a colour role, with its details beside it. */
export function GaugeCard({
  icon,
  label,
  value,
  tone,
  details,
  note,
}: {
  icon: ReactNode;
  label: string;
  /** Percent; null draws an empty ring and a dash. */
  value: number | null;
  tone: string;
  details: readonly GaugeDetail[];
  /** Why the value is missing, shown under the label. */
  note?: string;
}) {
  const shown = value === null ? 0 : Math.min(Math.max(value, 0), 100);
  return (
    <section className={`resmon-gauge resmon-tone--${tone}`} aria-label={label}>
      <div className="resmon-gauge__ring">
        <svg width="100" height="100" viewBox="0 0 120 120" aria-hidden="true">
          <circle className="resmon-gauge__track" cx="60" cy="60" r={radius} fill="none" strokeWidth="7" />
          {value !== null && (
            <circle
              className="resmon-gauge__arc"
              cx="60"
              cy="60"
              r={radius}
              fill="none"
              strokeWidth="7"
              strokeLinecap="round"
              strokeDasharray={circumference}
              strokeDashoffset={circumference - (shown / 100) * circumference}
              transform="rotate(-90 60 60)"
            />
          )}
        </svg>
        <span className="resmon-gauge__value">
          {value === null ? (
            unavailableText
          ) : (
            <>
              {value.toFixed(1)}
              <small>%</small>
            </>
          )}
        </span>
      </div>
      <div className="resmon-gauge__body">
        <h3 className="resmon-gauge__label">
          {icon}
          {label}
        </h3>
        {note && <p className="resmon__note">{note}</p>}
        <dl className="resmon-gauge__details">
          {details.map((detail) => (
            <div key={detail.label} className="resmon-gauge__detail">
              <dt>{detail.label}</dt>
              <dd>{detail.value}</dd>
            </div>
          ))}
        </dl>
      </div>
    </section>
  );
}
