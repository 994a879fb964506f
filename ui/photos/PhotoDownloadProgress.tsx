import { Download, X } from "lucide-react";
import { fileNameOf } from "./photosController";
import { formatPhotoSize } from "./photoFormat";
import type { RunningDownload } from "./photosState";

/** How far a running download is: a share of the whole when its length is known. */
export function downloadProgressText(download: RunningDownload): string {
  const received = download.received > 0 ? formatPhotoSize(download.received) : "0 B";
  if (download.total === null || download.total <= 0) return `${received} received`;
  const percent = Math.min(100, Math.floor((download.received / download.total) * 100));
  return `${percent}% · ${received} of ${formatPhotoSize(download.total)}`;
}

export function PhotoDownloadProgress(props: { download: RunningDownload; onCancel: () => void }) {
  const { download } = props;
  const name = fileNameOf(download.file);
  const known = download.total !== null && download.total > 0;
  return (
    <div className="photos__download" role="region" aria-label="Download">
      <Download size={16} aria-hidden="true" />
      <div className="photos__download-body">
        <span className="photos__download-name">Saving {name}</span>
        <progress
          aria-label={`Saving ${name}`}
          max={known ? download.total ?? undefined : undefined}
          value={known ? download.received : undefined}
        />
        <span className="photos__download-figures">{downloadProgressText(download)}</span>
      </div>
      <button
        type="button"
        className="btn btn-ghost"
        onClick={props.onCancel}
        disabled={download.cancelling}
        aria-label="Cancel download"
      >
        <X size={14} aria-hidden="true" /> {download.cancelling ? "Cancelling…" : "Cancel"}
      </button>
    </div>
  );
}
