import { formatBytes, formatPercent } from "./figures";
import { statusModifier, volumeTone, type VolumeCardFigures } from "./resourceFigures";

export function VolumeCard({ volume }: { volume: VolumeCardFigures }) {
  const tone = volumeTone(volume.percent);
  return (
    <section className={`vol-card resmon-tone--${tone}`} aria-label={volume.name}>
      <header className="vol-card__header">
        <span className="vol-card__name" title={volume.name}>
          {volume.name}
        </span>
        <span className={`vol-card__status vol-card__status--${statusModifier(volume.status)}`}>{volume.status}</span>
      </header>
      <div className="vol-card__track">
        <div className="vol-card__fill" style={{ width: `${Math.min(volume.percent ?? 0, 100)}%` }} />
      </div>
      <div className="vol-card__figures">
        <span>
          {formatBytes(volume.usedBytes)} / {formatBytes(volume.totalBytes)}
        </span>
        <span className="vol-card__percent">{formatPercent(volume.percent)}</span>
      </div>
      {volume.raidType && <div className="vol-card__raid">{volume.raidType}</div>}
    </section>
  );
}
