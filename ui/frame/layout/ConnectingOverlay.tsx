import { useEffect, useState } from "react";
import { startVisibleInterval } from "../visibility/pageVisibility";
import "./ConnectingOverlay.css";

const dotSteps = ["", ".", "..", "..."];
/** One full round of the dots, from none to three. */
const dotCycleMs = 1500;
const particleCount = 20;

function randomBetween(low: number, high: number): number {
  return low + Math.random() * (high - low);
}

export function ConnectingOverlay({ nasName }: { nasName?: string }) {
  const [step, setStep] = useState(0);

  useEffect(() => {
    const dots = startVisibleInterval(
      () => setStep((s) => (s + 1) % dotSteps.length),
      dotCycleMs / dotSteps.length,
    );
    return dots.stop;
  }, []);

  return (
    <div className="nas-loading">
      <div className="nas-loading__particles" aria-hidden="true">
        {Array.from({ length: particleCount }, (_, i) => {
          const size = i % 2 === 1 ? 3 : 2;
          return (
            <span
              key={i}
              className="nas-loading__particle"
              style={{
                left: `${randomBetween(0, 100)}%`,
                top: `${randomBetween(0, 100)}%`,
                width: size,
                height: size,
                animationDelay: `${randomBetween(0, 5)}s`,
                animationDuration: `${randomBetween(3, 7)}s`,
              }}
            />
          );
        })}
      </div>
      <div className="nas-loading__card">
        <div className="nas-loading__spinner">
          <div className="nas-loading__ring" />
          <div className="nas-loading__ring nas-loading__ring--inner" />
          <div className="nas-loading__pulse" />
        </div>
        {nasName && <div className="nas-loading__name">{nasName}</div>}
        <div className="nas-loading__text">
          Connecting<span className="nas-loading__dots">{dotSteps[step]}</span>
        </div>
      </div>
    </div>
  );
}
