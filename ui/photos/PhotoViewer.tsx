import { ChevronLeft, ChevronRight, Download, Info, Play, Share2, Star, Trash2, X } from "lucide-react";
import { useEffect } from "react";
import { formatPhotoDate, formatPhotoSize } from "./photoFormat";
import { readySize, viewerSizes, type PhotoItem } from "./photoRecords";
import type { DsmPhotoAdditional, DsmPhotoEntry, PhotoSpace } from "./photoTypes";
import { PhotoThumbnail } from "./PhotoThumbnail";

export interface PhotoViewerProps {
  item: PhotoItem;
  space: PhotoSpace;
  passphrase?: string;
  info: DsmPhotoEntry | null;
  infoOpen: boolean;
  hasPrevious: boolean;
  hasNext: boolean;
  onClose: () => void;
  onPrevious: () => void;
  onNext: () => void;
  onToggleInfo: () => void;
  onFavorite: () => void;
  onShare: () => void;
  onDownload: () => void;
  onDelete: () => void;
}

export function PhotoViewer(props: PhotoViewerProps) {
  const { item, onClose, onPrevious, onNext, hasPrevious, hasNext } = props;
  const video = item.type === "video";
  const size = readySize(item.thumbnail, viewerSizes);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
      else if (event.key === "ArrowLeft" && hasPrevious) onPrevious();
      else if (event.key === "ArrowRight" && hasNext) onNext();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose, onPrevious, onNext, hasPrevious, hasNext]);

  return (
    <div className="photos__viewer" role="dialog" aria-modal="true" aria-label={item.filename}>
      <div className="photos__viewer-top">
        <button type="button" className="photos__icon-button" title="Close" aria-label="Close" onClick={onClose}>
          <X size={18} aria-hidden="true" />
        </button>
        <div className="photos__viewer-title">
          <strong>{item.filename}</strong>
          <span>{formatPhotoDate(item.time, true)}</span>
        </div>
        <div className="photos__viewer-actions">
          <button
            type="button"
            className={`photos__icon-button${item.rating > 0 ? " favorite" : ""}`}
            title="Favorite"
            aria-label="Favorite"
            aria-pressed={item.rating > 0}
            onClick={props.onFavorite}
          >
            <Star size={17} fill={item.rating > 0 ? "currentColor" : "none"} aria-hidden="true" />
          </button>
          <button
            type="button"
            className={`photos__icon-button${props.infoOpen ? " active" : ""}`}
            title="Information"
            aria-label="Information"
            onClick={props.onToggleInfo}
          >
            <Info size={17} aria-hidden="true" />
          </button>
          <button type="button" className="photos__icon-button" title="Share" aria-label="Share" onClick={props.onShare}>
            <Share2 size={17} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="photos__icon-button"
            title={video ? "Open video" : "Download"}
            aria-label={video ? "Open video" : "Download"}
            onClick={props.onDownload}
          >
            {video ? <Play size={17} aria-hidden="true" /> : <Download size={17} aria-hidden="true" />}
          </button>
          <button
            type="button"
            className="photos__icon-button danger"
            title="Delete"
            aria-label="Delete"
            onClick={props.onDelete}
          >
            <Trash2 size={17} aria-hidden="true" />
          </button>
        </div>
      </div>
      <button
        type="button"
        className="photos__viewer-nav photos__viewer-nav--left"
        aria-label="Previous"
        disabled={!hasPrevious}
        onClick={onPrevious}
      >
        <ChevronLeft size={28} aria-hidden="true" />
      </button>
      <div className="photos__viewer-stage">
        <PhotoThumbnail
          key={item.id}
          id={item.id}
          cacheKey={size ? item.thumbnail?.cacheKey : undefined}
          size={size ?? "xl"}
          space={props.space}
          passphrase={props.passphrase}
          alt={item.filename}
          className="photos__viewer-picture"
        />
        {video && (
          <button type="button" className="btn btn-primary photos__viewer-play" onClick={props.onDownload}>
            <Play size={16} aria-hidden="true" /> Open video
          </button>
        )}
      </div>
      <button
        type="button"
        className="photos__viewer-nav photos__viewer-nav--right"
        aria-label="Next"
        disabled={!hasNext}
        onClick={onNext}
      >
        <ChevronRight size={28} aria-hidden="true" />
      </button>
      {props.infoOpen && <PhotoInfoPanel item={item} info={props.info} onClose={props.onToggleInfo} />}
    </div>
  );
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "" && value !== 0;
}

export function infoRows(item: PhotoItem, info: DsmPhotoEntry | null): [string, string][] {
  const additional: DsmPhotoAdditional = info?.additional ?? item.raw.additional ?? {};
  const exif = additional.exif ?? {};
  const rows: [string, string][] = [
    ["Filename", item.filename],
    ["Type", item.type === "video" ? "Video" : "Photo"],
    ["Taken", formatPhotoDate(item.time, true)],
    ["Size", formatPhotoSize(item.filesize)],
    ["Resolution", item.width && item.height ? `${item.width} × ${item.height}` : "—"],
  ];
  const camera = [exif.camera_make, exif.camera_model].filter(present).join(" ") || (present(exif.camera) ? String(exif.camera) : "");
  if (camera) rows.push(["Camera", camera]);
  if (present(exif.focal_length)) rows.push(["Focal length", `${exif.focal_length} mm`]);
  if (present(exif.iso)) rows.push(["ISO", String(exif.iso)]);
  if (present(additional.description)) rows.push(["Description", String(additional.description)]);
  return rows;
}

function PhotoInfoPanel({ item, info, onClose }: { item: PhotoItem; info: DsmPhotoEntry | null; onClose: () => void }) {
  return (
    <aside className="photos__info-panel" aria-label="Information">
      <div className="photos__info-heading">
        <h3>Information</h3>
        <button type="button" className="photos__icon-button" aria-label="Close information" onClick={onClose}>
          <X size={15} aria-hidden="true" />
        </button>
      </div>
      <dl>
        {infoRows(item, info).map(([label, value]) => (
          <div key={label} className="photos__info-row">
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
    </aside>
  );
}
