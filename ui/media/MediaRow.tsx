import { useVirtualizer } from "@tanstack/react-virtual";
import { Film, Play, Star } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";
import type { VideoItem } from "./videoLibrary";

// One row of the video library: a title and a horizontal strip of cards. Only the cards in
// view (and a few beside them) are in the page, so a category of thousands scrolls freely.

const cardWidth = 140;
const cardGap = 14;

function MediaCard({ item, onPlay }: { item: VideoItem; onPlay: (item: VideoItem) => void }) {
  const [imageFailed, setImageFailed] = useState(false);
  const image = item.posterUrl ?? item.thumbnailUrl;
  const showImage = image !== undefined && !imageFailed;
  return (
    <button type="button" className="media-card" onClick={() => onPlay(item)} title={item.name}>
      <div className="media-card__poster">
        {showImage && <img src={image} alt="" loading="lazy" onError={() => setImageFailed(true)} />}
        <div className={`media-card__no-poster${showImage ? "" : " media-card__no-poster--visible"}`}>
          <Film size={28} />
          <span className="media-card__no-poster-name">{item.cleanName}</span>
        </div>
        <div className="media-card__overlay">
          <Play size={28} className="media-card__play-icon" />
        </div>
        {item.rating !== undefined && item.rating > 0 && (
          <span className="media-card__rating">
            <Star size={10} /> {item.rating.toFixed(1)}
          </span>
        )}
      </div>
      <div className="media-card__info">
        <div className="media-card__name">{item.cleanName}</div>
        {item.year && <div className="media-card__year">{item.year}</div>}
      </div>
    </button>
  );
}

export function MediaRow({
  title,
  icon,
  items,
  onPlay,
}: {
  title: string;
  icon: ReactNode;
  items: VideoItem[];
  onPlay: (item: VideoItem) => void;
}) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const strip = useVirtualizer({
    horizontal: true,
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => cardWidth + cardGap,
    getItemKey: (index) => items[index].id,
    overscan: 6,
    initialRect: { width: 1000, height: 280 },
  });
  return (
    <section className="media-row" aria-label={title}>
      <header className="media-row__header">
        {icon}
        <h3 className="media-row__title">{title}</h3>
        <span className="media-row__count">{items.length}</span>
      </header>
      <div className="media-row__scroll" ref={scrollRef}>
        <div className="media-row__strip" style={{ width: strip.getTotalSize() }}>
          {strip.getVirtualItems().map((cell) => (
            <div key={cell.key} className="media-row__cell" style={{ transform: `translateX(${cell.start}px)` }}>
              <MediaCard item={items[cell.index]} onPlay={onPlay} />
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}
