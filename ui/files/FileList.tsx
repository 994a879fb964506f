import { useVirtualizer } from "@tanstack/react-virtual";
import { Download, Pencil, QrCode } from "lucide-react";
import { memo, useCallback, useEffect, useRef, type MouseEvent } from "react";
import { formatFileDate, formatFileSize } from "./fileFormat";
import type { FileEntry } from "./fileTypes";
import { FileTypeIcon } from "./FileTypeIcon";

export const fileRowHeight = 40;
const rowSize = () => fileRowHeight;

export interface FileRowHandlers {
  onRowClick: (entry: FileEntry, event: MouseEvent) => void;
  onRowDoubleClick: (entry: FileEntry) => void;
  onToggle: (entry: FileEntry) => void;
  onContextMenu: (entry: FileEntry, event: MouseEvent) => void;
  onDownload: (entry: FileEntry) => void;
  onRename: (entry: FileEntry) => void;
  onShare: (entry: FileEntry) => void;
  onRenameType: (text: string) => void;
  onRenameCommit: () => void;
  onRenameCancel: () => void;
}

export interface FileListProps extends FileRowHandlers {
  /** Tells one folder from the next, so a new folder starts at its top. */
  path: string;
  entries: readonly FileEntry[];
  selected: ReadonlySet<string>;
  cutPaths: ReadonlySet<string>;
  rename: { path: string; text: string; busy: boolean } | null;
}

/** Only the rows in view (and a few beyond) are on the page, so a folder of thousands stays quick. */
export function FileList({ path, entries, selected, cutPaths, rename, ...handlers }: FileListProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  // Stable callbacks: a new key function would make the list measure every entry again.
  const itemKey = useCallback((index: number) => entries[index].path, [entries]);
  const list = useVirtualizer({
    count: entries.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: rowSize,
    getItemKey: itemKey,
    overscan: 10,
    initialRect: { width: 1000, height: 600 },
  });

  useEffect(() => {
    scrollRef.current?.scrollTo?.({ top: 0 });
  }, [path]);

  return (
    <div className="filestation__list" ref={scrollRef} role="rowgroup" data-testid="file-list">
      <div className="filestation__list-inner" style={{ height: list.getTotalSize() }}>
        {list.getVirtualItems().map((virtual) => {
          const entry = entries[virtual.index];
          return (
            <FileRow
              key={virtual.key}
              entry={entry}
              top={virtual.start}
              selected={selected.has(entry.path)}
              cut={cutPaths.has(entry.path)}
              rename={rename?.path === entry.path ? rename : null}
              {...handlers}
            />
          );
        })}
      </div>
    </div>
  );
}

interface FileRowProps extends FileRowHandlers {
  entry: FileEntry;
  top: number;
  selected: boolean;
  cut: boolean;
  rename: { text: string; busy: boolean } | null;
}

const stop = (event: MouseEvent) => event.stopPropagation();

const FileRow = memo(function FileRow({ entry, top, selected, cut, rename, ...on }: FileRowProps) {
  const size = entry.additional?.size;
  const mtime = entry.additional?.time?.mtime;
  const owner = entry.additional?.owner?.user;
  const classes = ["filestation__item"];
  if (selected) classes.push("filestation__item--selected");
  if (cut) classes.push("filestation__item--cut");
  return (
    <div
      className={classes.join(" ")}
      role="row"
      aria-selected={selected}
      aria-label={entry.name}
      data-path={entry.path}
      style={{ transform: `translateY(${top}px)`, height: fileRowHeight }}
      onClick={(event) => on.onRowClick(entry, event)}
      onDoubleClick={() => on.onRowDoubleClick(entry)}
      onContextMenu={(event) => on.onContextMenu(entry, event)}
    >
      <span className="filestation__col filestation__col--check" onClick={stop} onDoubleClick={stop}>
        <input
          type="checkbox"
          checked={selected}
          aria-label={`Select ${entry.name}`}
          onChange={() => on.onToggle(entry)}
        />
      </span>
      <span className="filestation__col filestation__col--icon">
        <FileTypeIcon name={entry.name} isdir={entry.isdir} />
      </span>
      <span className="filestation__col filestation__col--name" title={entry.name}>
        {rename ? (
          <input
            className="input filestation__rename"
            value={rename.text}
            disabled={rename.busy}
            aria-label={`New name for ${entry.name}`}
            autoFocus
            onClick={stop}
            onDoubleClick={stop}
            onChange={(event) => on.onRenameType(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                on.onRenameCommit();
              } else if (event.key === "Escape") {
                event.preventDefault();
                on.onRenameCancel();
              }
            }}
            onBlur={() => on.onRenameCommit()}
          />
        ) : (
          entry.name
        )}
      </span>
      <span className="filestation__col filestation__col--size">
        {entry.isdir || typeof size !== "number" ? "—" : formatFileSize(size)}
      </span>
      <span className="filestation__col filestation__col--modified">
        {typeof mtime === "number" ? formatFileDate(mtime) : "—"}
      </span>
      <span className="filestation__col filestation__col--owner">{owner || "—"}</span>
      <span className="filestation__col filestation__col--actions" onClick={stop} onDoubleClick={stop}>
        {!entry.isdir && (
          <button type="button" className="btn-action-icon" title="Download" aria-label={`Download ${entry.name}`} onClick={() => on.onDownload(entry)}>
            <Download size={14} aria-hidden="true" />
          </button>
        )}
        <button type="button" className="btn-action-icon" title="Rename" aria-label={`Rename ${entry.name}`} onClick={() => on.onRename(entry)}>
          <Pencil size={14} aria-hidden="true" />
        </button>
        <button type="button" className="btn-action-icon" title="Share / QR" aria-label={`Share ${entry.name}`} onClick={() => on.onShare(entry)}>
          <QrCode size={14} aria-hidden="true" />
        </button>
      </span>
    </div>
  );
});
