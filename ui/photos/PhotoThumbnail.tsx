import { ImageOff, LoaderCircle } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import type { PhotoSpace, ThumbnailSize } from "./photoTypes";
import { currentThumbnailKey, forgetThumbnailRoute, queueThumbnail, thumbnailCache } from "./thumbnailService";

export interface PhotoThumbnailProps {
  id: number;
  /** The item's thumbnail cache key; none when the NAS has made no thumbnail for this size. */
  cacheKey?: string;
  space: PhotoSpace;
  size?: ThumbnailSize;
  alt: string;
  className?: string;
  passphrase?: string;
}

type Shown =
  | { kind: "loading" }
  | { kind: "failed" }
  // The page's <img> is loading it from the proxy.
  | { kind: "arriving"; source: string }
  | { kind: "picture"; source: string };

/** One thumbnail, fetched while it is on the page and dropped when it leaves before it started. */
export function PhotoThumbnail({ id, cacheKey, space, size = "m", alt, className, passphrase }: PhotoThumbnailProps) {
  const key = id && cacheKey ? currentThumbnailKey({ space, id, size, cacheKey }) : null;
  const arrival = useRef<{ loaded: () => void; failed: () => void } | null>(null);
  // Set once a kept address failed and the picture was asked for afresh: a second failure shows
  // the placeholder.
  const [refetched, setRefetched] = useState(false);
  const [shown, setShown] = useState<Shown>(() => {
    const cached = key ? thumbnailCache.get(key) : undefined;
    return cached ? { kind: "picture", source: cached } : key ? { kind: "loading" } : { kind: "failed" };
  });

  useEffect(() => {
    if (!key || !cacheKey) {
      setShown({ kind: "failed" });
      return;
    }
    const cached = thumbnailCache.get(key);
    if (cached) {
      setShown({ kind: "picture", source: cached });
      return;
    }
    setShown({ kind: "loading" });
    let current = true;
    const job = queueThumbnail(
      { space, id, size, cacheKey, passphrase },
      { show: (source) => current && setShown({ kind: "arriving", source }) },
    );
    arrival.current = job;
    job.promise.then(
      (source) => {
        if (!current) return;
        thumbnailCache.store(key, source);
        setShown({ kind: "picture", source });
      },
      () => {
        if (current) setShown({ kind: "failed" });
      },
    );
    return () => {
      current = false;
      arrival.current = null;
      // A load under way ends with its element, and frees its place in the queue.
      if (!job.withdraw()) job.failed();
    };
  }, [key, cacheKey, space, id, size, passphrase, refetched]);

  // A picture leaving the page lets go of its decoded pixels at once: a removed element keeps
  // them until the script engine collects it, which a long scroll through the timeline outruns.
  const picture = useRef<HTMLImageElement | null>(null);
  const holdPicture = useCallback((element: HTMLImageElement | null) => {
    if (element === null) picture.current?.removeAttribute("src");
    picture.current = element;
  }, []);

  const large = size === "xl";
  const classes = ["photos__thumb", className].filter(Boolean).join(" ");
  if (shown.kind === "picture" || shown.kind === "arriving") {
    return (
      <img
        ref={holdPicture}
        className={classes}
        src={shown.source}
        alt={alt}
        draggable={false}
        onLoad={() => arrival.current?.loaded()}
        onError={() => {
          if (arrival.current) arrival.current.failed();
          else if (key && !refetched) {
            // A kept address made for an earlier login of the same NAS and account (the session
            // was opened again): asked for afresh with the current login's.
            thumbnailCache.forget(key);
            forgetThumbnailRoute();
            setRefetched(true);
          } else setShown({ kind: "failed" });
        }}
      />
    );
  }
  if (shown.kind === "failed") {
    return (
      <div className={`${classes} photos__thumb-fallback`} role="img" aria-label={alt}>
        <ImageOff size={large ? 42 : 24} aria-hidden="true" />
      </div>
    );
  }
  return (
    <div className={`${classes} photos__thumb-loading`} role="img" aria-label={`${alt} (loading)`}>
      <LoaderCircle className="photos__spin photos__spin--thumb" size={large ? 30 : 18} aria-hidden="true" />
    </div>
  );
}
