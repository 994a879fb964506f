import { useVirtualizer } from "@tanstack/react-virtual";
import { Check, LoaderCircle, Play, Star } from "lucide-react";
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { releaseMemory } from "../frame/memory/releaseMemory";
import { watchLongScrolls } from "./longScrollRest";
import { formatCount } from "./photoFormat";
import { readySize, tileSizes, type PhotoItem } from "./photoRecords";
import type { PhotoSpace } from "./photoTypes";
import { PhotoThumbnail } from "./PhotoThumbnail";
import { groupByMonth, rowHeight, tileGap, tileGrid, timelineRows, type TimelineRow } from "./timelineLayout";

export interface PhotoTimelineProps {
  items: readonly PhotoItem[];
  space: PhotoSpace;
  selection: ReadonlySet<number>;
  hasMore: boolean;
  loadingMore: boolean;
  /** Set while an error is shown: more pages then load only on request. */
  paused: boolean;
  passphrase?: string;
  onOpen: (item: PhotoItem) => void;
  onToggle: (item: PhotoItem) => void;
  onLoadMore: () => void;
}

// Side padding of the timeline, as in the style sheet.
function sidePadding(windowWidth: number): number {
  return windowWidth <= 760 ? 10 : 18;
}

/** The timeline by month; only the rows in view (and a few beyond) are on the page. */
export function PhotoTimeline(props: PhotoTimelineProps) {
  const { items, hasMore } = props;
  const scrollRef = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState({ content: 0, window: window.innerWidth });

  useLayoutEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const measure = () => {
      const windowWidth = window.innerWidth;
      const content = Math.max(0, element.clientWidth - 2 * sidePadding(windowWidth));
      setWidth((old) => (old.content === content && old.window === windowWidth ? old : { content, window: windowWidth }));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const watch = watchLongScrolls(releaseMemory);
    const scrolled = () => watch.scrolled(element.scrollTop, element.clientHeight);
    element.addEventListener("scroll", scrolled, { passive: true });
    return () => {
      element.removeEventListener("scroll", scrolled);
      watch.stop();
    };
  }, []);

  const grid = tileGrid(width.content || 1, width.window);
  const groups = useMemo(() => groupByMonth(items), [items]);
  // Until the width is measured (in the commit of the first render) no rows are laid out: a
  // layout for one column would be thrown away at once.
  const measured = width.content > 0;
  const rows = useMemo(
    () => (measured ? timelineRows(groups, grid.columns, hasMore) : []),
    [measured, groups, grid.columns, hasMore],
  );

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => rowHeight(rows[index], index, grid.tile),
    getItemKey: (index) => rows[index].key,
    overscan: 3,
    paddingStart: 10,
    paddingEnd: 28,
  });

  useEffect(() => {
    virtualizer.measure();
  }, [virtualizer, grid.tile, rows]);

  return (
    <div className="photos__timeline" ref={scrollRef} data-testid="photos-timeline">
      <div className="photos__timeline-space" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((virtual) => {
          const row = rows[virtual.index];
          return (
            <div
              key={virtual.key}
              className="photos__row"
              style={{
                transform: `translateY(${virtual.start}px)`,
                height: virtual.size,
                paddingInline: sidePadding(width.window),
              }}
            >
              <Row row={row} tile={grid.tile} {...props} />
            </div>
          );
        })}
      </div>
    </div>
  );
}

function Row({ row, tile, ...props }: { row: TimelineRow; tile: number } & PhotoTimelineProps) {
  if (row.kind === "heading") {
    return (
      <h3 className="photos__group-title">
        <span>{row.title}</span>
        <span className="photos__group-count">{formatCount(row.count)}</span>
      </h3>
    );
  }
  if (row.kind === "more") {
    return <LoadMore loading={props.loadingMore} paused={props.paused} onLoadMore={props.onLoadMore} />;
  }
  return (
    <div
      className="photos__grid"
      style={{ gridTemplateColumns: `repeat(${row.items.length}, ${tile}px)`, gap: tileGap }}
    >
      {row.items.map((item) => (
        <PhotoTile
          key={item.id}
          item={item}
          space={props.space}
          passphrase={props.passphrase}
          selected={props.selection.has(item.id)}
          selecting={props.selection.size > 0}
          onOpen={props.onOpen}
          onToggle={props.onToggle}
        />
      ))}
    </div>
  );
}

// The last row: shown when more pages exist, it asks for the next one as soon as it comes into
// view; the button stays for a page that failed.
function LoadMore({ loading, paused, onLoadMore }: { loading: boolean; paused: boolean; onLoadMore: () => void }) {
  useEffect(() => {
    if (!loading && !paused) onLoadMore();
  }, [loading, paused, onLoadMore]);
  return (
    <div className="photos__load-more">
      <button type="button" className="btn btn-secondary" disabled={loading} onClick={onLoadMore}>
        {loading ? (
          <>
            <LoaderCircle className="photos__spin" size={14} aria-hidden="true" /> Loading…
          </>
        ) : (
          "Load more"
        )}
      </button>
    </div>
  );
}

interface PhotoTileProps {
  item: PhotoItem;
  space: PhotoSpace;
  passphrase?: string;
  selected: boolean;
  selecting: boolean;
  onOpen: (item: PhotoItem) => void;
  onToggle: (item: PhotoItem) => void;
}

const PhotoTile = memo(function PhotoTile({ item, space, passphrase, selected, selecting, onOpen, onToggle }: PhotoTileProps) {
  const size = readySize(item.thumbnail, tileSizes);
  const click = () => (selecting ? onToggle(item) : onOpen(item));
  const contextMenu = (event: MouseEvent) => {
    event.preventDefault();
    onToggle(item);
  };
  const check = (event: MouseEvent) => {
    event.stopPropagation();
    onToggle(item);
  };
  return (
    <div
      className={`photos__tile${selected ? " selected" : ""}`}
      role="button"
      tabIndex={0}
      title={item.filename}
      aria-label={item.filename}
      aria-pressed={selected}
      data-photo-id={item.id}
      onClick={click}
      onContextMenu={contextMenu}
      onKeyDown={(event) => {
        if (event.key === "Enter") click();
        if (event.key === " ") {
          event.preventDefault();
          onToggle(item);
        }
      }}
    >
      <PhotoThumbnail
        id={item.id}
        cacheKey={size ? item.thumbnail?.cacheKey : undefined}
        size={size ?? "m"}
        space={space}
        passphrase={passphrase}
        alt={item.filename}
      />
      <button
        type="button"
        className="photos__check"
        aria-label={selected ? `Deselect ${item.filename}` : `Select ${item.filename}`}
        onClick={check}
      >
        {selected && <Check size={13} aria-hidden="true" />}
      </button>
      {item.type === "video" && (
        <span className="photos__video-badge" aria-label="Video">
          <Play size={11} aria-hidden="true" />
        </span>
      )}
      {item.rating > 0 && (
        <span className="photos__favorite-badge" aria-label="Favorite">
          <Star size={12} fill="currentColor" aria-hidden="true" />
        </span>
      )}
      <span className="photos__tile-name">{item.filename}</span>
    </div>
  );
});
