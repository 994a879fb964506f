import { Album, ChevronRight, Copy, FolderPlus, Link, LoaderCircle, Plus, X } from "lucide-react";
import { useEffect, useRef, type FormEvent, type ReactNode } from "react";
import { pickerLine } from "./photoActions";
import type { PhotoAlbum } from "./photoRecords";
import type { ShownShareLink } from "./photosState";

function Modal({
  title,
  icon,
  compact,
  onClose,
  children,
}: {
  title: string;
  icon: ReactNode;
  compact?: boolean;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <div className="photos__modal-backdrop" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div className={`photos__modal${compact ? " photos__modal--compact" : ""}`} role="dialog" aria-modal="true" aria-label={title}>
        <div className="photos__modal-title">
          {icon}
          <h3>{title}</h3>
          <button type="button" className="photos__icon-button" aria-label="Close" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

export function AddToAlbumModal({
  count,
  albums,
  busy,
  onPick,
  onCreate,
  onClose,
}: {
  count: number;
  albums: readonly PhotoAlbum[];
  busy: boolean;
  onPick: (album: PhotoAlbum) => void;
  onCreate: () => void;
  onClose: () => void;
}) {
  return (
    <Modal title="Add to album" icon={<FolderPlus size={18} aria-hidden="true" />} onClose={onClose}>
      <p>{pickerLine(count)}</p>
      {albums.length === 0 ? (
        <p className="photos__picker-empty">Create an album first.</p>
      ) : (
        <div className="photos__album-picker">
          {albums.map((album) => (
            <button key={album.id} type="button" disabled={busy} onClick={() => onPick(album)}>
              <Album size={16} aria-hidden="true" />
              <span>{album.name}</span>
              <small>{album.itemCount} items</small>
              <ChevronRight size={15} aria-hidden="true" />
            </button>
          ))}
        </div>
      )}
      <button type="button" className="btn btn-secondary photos__modal-secondary" onClick={onCreate}>
        <Plus size={14} aria-hidden="true" /> Create new album
      </button>
    </Modal>
  );
}

export function AlbumNameModal({
  mode,
  name,
  busy,
  onChange,
  onSubmit,
  onClose,
}: {
  mode: "create" | "rename";
  name: string;
  busy: boolean;
  onChange: (name: string) => void;
  onSubmit: () => void;
  onClose: () => void;
}) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy && name.trim() !== "") onSubmit();
  };
  return (
    <Modal
      title={mode === "create" ? "Create album" : "Rename album"}
      icon={<Album size={18} aria-hidden="true" />}
      compact
      onClose={onClose}
    >
      <form onSubmit={submit}>
        <label className="photos__field">
          <span>Album name</span>
          <input
            ref={field}
            className="input"
            value={name}
            placeholder="e.g. Summer holiday"
            onChange={(event) => onChange(event.target.value)}
          />
        </label>
        <div className="photos__modal-actions">
          <button type="button" className="btn btn-secondary" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary photos__primary" disabled={busy || name.trim() === ""}>
            {busy && <LoaderCircle className="photos__spin" size={14} aria-hidden="true" />}
            {mode === "create" ? "Create" : "Save"}
          </button>
        </div>
      </form>
    </Modal>
  );
}

export function ShareLinkModal({
  shown,
  onCopy,
  onClose,
}: {
  shown: ShownShareLink;
  onCopy: () => void;
  onClose: () => void;
}) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.select(), []);
  return (
    <Modal title="Share link" icon={<Link size={18} aria-hidden="true" />} compact onClose={onClose}>
      <p>
        {shown.copied
          ? "The link is on the clipboard. Anyone with it can see the shared items."
          : "The clipboard is not available. Copy the link below; anyone with it can see the shared items."}
      </p>
      <input
        ref={field}
        className="input photos__share-link"
        readOnly
        value={shown.link}
        aria-label="Share link"
        onFocus={(event) => event.target.select()}
      />
      <div className="photos__modal-actions">
        <button type="button" className="btn btn-secondary" onClick={onCopy}>
          <Copy size={14} aria-hidden="true" /> Copy
        </button>
        <button type="button" className="btn btn-primary photos__primary" onClick={onClose}>
          Done
        </button>
      </div>
    </Modal>
  );
}
