import { Check, Info, Link, Share2, X } from "lucide-react";
import QRCode from "qrcode";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { copyText } from "../frame/clipboard";
import { formatFileSize, formatFullDate } from "./fileFormat";
import type { FileEntry } from "./fileTypes";

function Modal({ label, title, onClose, children }: { label: string; title: ReactNode; onClose: () => void; children: ReactNode }) {
  useEffect(() => {
    const key = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    window.addEventListener("keydown", key);
    return () => window.removeEventListener("keydown", key);
  }, [onClose]);
  return (
    <div className="share-modal__overlay" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div className="share-modal" role="dialog" aria-modal="true" aria-label={label}>
        <div className="share-modal__header">
          <h3>{title}</h3>
          <button type="button" className="btn btn-ghost btn-icon" aria-label="Close" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <div className="share-modal__body">{children}</div>
      </div>
    </div>
  );
}

/** The QR code of a link as an SVG data address, drawn here: the link never leaves the program. */
export async function qrImage(link: string): Promise<string> {
  const svg = await QRCode.toString(link, {
    type: "svg",
    errorCorrectionLevel: "M",
    margin: 2,
    width: 200,
    // Dark modules on a light ground: the way round that every scanner reads.
    color: { dark: "#0d1117ff", light: "#ffffffff" },
  });
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

type CopyOutcome = "idle" | "copied" | "by-hand";

export function ShareLinkModal({ url, name, onClose }: { url: string; name: string; onClose: () => void }) {
  const [image, setImage] = useState<string | null>(null);
  const [copy, setCopy] = useState<CopyOutcome>("idle");
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let current = true;
    qrImage(url).then(
      (data) => current && setImage(data),
      () => current && setImage(null),
    );
    return () => {
      current = false;
    };
  }, [url]);

  const copyLink = async () => {
    const copied = await copyText(url);
    setCopy(copied ? "copied" : "by-hand");
    if (!copied) {
      field.current?.focus();
      field.current?.select();
    }
  };

  return (
    <Modal
      label={`Share ${name}`}
      title={
        <>
          <Share2 size={16} aria-hidden="true" /> Share: {name}
        </>
      }
      onClose={onClose}
    >
      <div className="share-modal__qr">
        {image ? <img src={image} width={200} height={200} alt="QR Code" /> : <span className="share-modal__qr-wait" />}
      </div>
      <p className="share-modal__hint">Scan to download</p>
      <input
        ref={field}
        className="input share-modal__link"
        readOnly
        value={url}
        aria-label="Share link"
        onClick={(event) => event.currentTarget.select()}
      />
      {copy === "by-hand" && (
        <p className="share-modal__note" role="status">
          The link could not be put on the clipboard. It is selected: press Ctrl+C to copy it.
        </p>
      )}
      <button type="button" className="btn btn-primary share-modal__copy" onClick={() => void copyLink()}>
        {copy === "copied" ? <Check size={14} aria-hidden="true" /> : <Link size={14} aria-hidden="true" />}
        {copy === "copied" ? "Copied" : "Copy"}
      </button>
    </Modal>
  );
}

export function FilePropertiesModal({ entry, onClose }: { entry: FileEntry; onClose: () => void }) {
  const extra = entry.additional;
  const rows: Array<[string, string]> = [
    ["Name", entry.name],
    ["Path", entry.path],
    ["Type", entry.isdir ? "Folder" : extra?.type || "File"],
    ["Size", typeof extra?.size === "number" ? formatFileSize(extra.size) : "Unavailable"],
    ["Owner", extra?.owner?.user || "—"],
  ];
  if (typeof extra?.time?.mtime === "number") rows.push(["Modified", formatFullDate(extra.time.mtime)]);
  if (typeof extra?.time?.crtime === "number") rows.push(["Created", formatFullDate(extra.time.crtime)]);
  return (
    <Modal
      label="Properties"
      title={
        <>
          <Info size={16} aria-hidden="true" /> Properties
        </>
      }
      onClose={onClose}
    >
      <table className="props-table">
        <tbody>
          {rows.map(([label, value]) => (
            <tr key={label}>
              <th scope="row">{label}</th>
              <td>{value}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </Modal>
  );
}
