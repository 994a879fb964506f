import { useVirtualizer } from "@tanstack/react-virtual";
import { Clock, Film, Play, Star } from "lucide-react";
import { useMemo, useRef, type RefObject } from "react";
import { filterVideos, groupBy, heroItem, recentlyAdded } from "./libraryFigures";
import { MediaRow } from "./MediaRow";
import type { VideoItem } from "./videoLibrary";

// The Video tab's main view: the hero banner, "Recently Added" and one row per category. The
// rows are virtualised too, so a library of thousands of folders stays light.

const rowHeight = 318;

function Hero({ item, onPlay }: { item: VideoItem; onPlay: (item: VideoItem) => void }) {
  return (
    <section className="media__hero" aria-label="Featured">
      {item.backdropUrl && <img className="media__hero-backdrop" src={item.backdropUrl} alt="" />}
      <div className="media__hero-content">
        <h1 className="media__hero-title">{item.cleanName}</h1>
        <div>
          {item.year && <span className="media__hero-year">{item.year}</span>}
          {item.rating !== undefined && item.rating !== 0 && (
            <span className="media__hero-rating">
              <Star size={12} /> {item.rating.toFixed(1)}
            </span>
          )}
        </div>
        {item.overview && <p className="media__hero-overview">{item.overview.slice(0, 150)}...</p>}
        <button type="button" className="btn btn-primary media__hero-play" onClick={() => onPlay(item)}>
          <Play size={14} /> Play Now
        </button>
      </div>
    </section>
  );
}

interface RowSpec {
  key: string;
  title: string;
  recent: boolean;
  items: VideoItem[];
}

export function VideoLibraryView({
  items,
  search,
  scrollRef,
  onPlay,
}: {
  items: VideoItem[];
  search: string;
  scrollRef: RefObject<HTMLDivElement | null>;
  onPlay: (item: VideoItem) => void;
}) {
  const listRef = useRef<HTMLDivElement>(null);
  const rows = useMemo<RowSpec[]>(() => {
    const filtered = filterVideos(items, search);
    const categories = groupBy(filtered, (item) => item.category).map(
      (group): RowSpec => ({ key: `category:${group.name}`, title: group.name, recent: false, items: group.items }),
    );
    const recent = search === "" ? recentlyAdded(filtered) : [];
    return recent.length > 0 ? [{ key: "recent", title: "Recently Added", recent: true, items: recent }, ...categories] : categories;
  }, [items, search]);
  const hero = search === "" ? heroItem(items) : undefined;

  const list = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeight,
    getItemKey: (index) => rows[index].key,
    overscan: 2,
    scrollMargin: listRef.current?.offsetTop ?? 0,
    initialRect: { width: 1000, height: 800 },
  });

  return (
    <>
      {hero && <Hero item={hero} onPlay={onPlay} />}
      <div ref={listRef} className="media__rows" style={{ height: list.getTotalSize() }}>
        {list.getVirtualItems().map((row) => {
          const spec = rows[row.index];
          return (
            <div
              key={row.key}
              className="media__row-slot"
              style={{ transform: `translateY(${row.start - list.options.scrollMargin}px)` }}
            >
              <MediaRow
                title={spec.title}
                icon={spec.recent ? <Clock size={16} /> : <Film size={16} />}
                items={spec.items}
                onPlay={onPlay}
              />
            </div>
          );
        })}
      </div>
    </>
  );
}
