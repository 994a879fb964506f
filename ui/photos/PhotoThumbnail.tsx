import { ImageOff, LoaderCircle } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import type { PhotoSpace, ThumbnailSize } from "./photoTypes";
import type { QueuedJob } from "./thumbnailQueue";
import {
  currentThumbnailKey,
  forgetThumbnailRoute,
  knownThumbnailRoute,
  proxyThumbnailAddress,
  queueThumbnailCommand,
  thumbnailCache,
  thumbnailRoute,
  type ThumbnailWanted,
} from "./thumbnailService";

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

// The proxy's address for the page's <img>, or a data: URL that came through a command.
type Shown = { kind: "loading" } | { kind: "failed" } | { kind: "picture"; source: string };

const failed: Shown = { kind: "failed" };

function sameShown(a: Shown, b: Shown): boolean {
  if (a.kind === "picture" && b.kind === "picture") return a.source === b.source;
  return a.kind === b.kind;
}

/** What a tile can show before anything is fetched: a kept source, or the address of a known route. */
function shownAtOnce(key: string | null, wanted: ThumbnailWanted): Shown | null {
  if (!key) return failed;
  const kept = thumbnailCache.get(key);
  if (kept) return { kind: "picture", source: kept };
  const route = knownThumbnailRoute();
  return route ? { kind: "picture", source: proxyThumbnailAddress(route, wanted) } : null;
}

/**
 * One thumbnail while it is on the page. Through the proxy its own <img> loads the address at
 * once; without it the picture is fetched through a command in the page's queue, and dropped from
 * it when the tile leaves before its turn.
 */
export function PhotoThumbnail({ id, cacheKey, space, size = "m", alt, className, passphrase }: PhotoThumbnailProps) {
  const key = id && cacheKey ? currentThumbnailKey({ space, id, size, cacheKey }) : null;
  // Set once a source failed and the picture was asked for afresh: the address that failed, so
  // that the same one again shows the placeholder.
  const [refetchedAfter, setRefetchedAfter] = useState<string | null>(null);
  const [shown, setShown] = useState<Shown>(
    () => shownAtOnce(key, { space, id, size, cacheKey: cacheKey ?? "", passphrase }) ?? { kind: "loading" },
  );
  const show = useCallback((next: Shown) => {
    setShown((old) => (sameShown(old, next) ? old : next));
  }, []);

  useEffect(() => {
    const wanted: ThumbnailWanted = { space, id, size, cacheKey: cacheKey ?? "", passphrase };
    const showSource = (source: string) => show(source === refetchedAfter ? failed : { kind: "picture", source });
    const atOnce = shownAtOnce(key, wanted);
    if (atOnce) {
      if (atOnce.kind === "picture") showSource(atOnce.source);
      else show(atOnce);
      return;
    }
    show({ kind: "loading" });
    let current = true;
    let job: QueuedJob<string> | null = null;
    void thumbnailRoute().then((route) => {
      if (!current) return;
      if (route) {
        showSource(proxyThumbnailAddress(route, wanted));
        return;
      }
      job = queueThumbnailCommand(wanted);
      job.promise.then(
        (source) => {
          if (!current) return;
          if (key) thumbnailCache.store(key, source);
          showSource(source);
        },
        () => current && show(failed),
      );
    });
    return () => {
      current = false;
      job?.withdraw();
    };
  }, [key, cacheKey, space, id, size, passphrase, refetchedAfter, show]);

  // A picture leaving the page lets go of its decoded pixels at once: a removed element keeps
  // them until the script engine collects it, which a long scroll through the timeline outruns.
  const picture = useRef<HTMLImageElement | null>(null);
  const holdPicture = useCallback((element: HTMLImageElement | null) => {
    if (element === null) picture.current?.removeAttribute("src");
    picture.current = element;
  }, []);

  const large = size === "xl";
  const classes = ["photos__thumb", className].filter(Boolean).join(" ");
  if (shown.kind === "picture") {
    return (
      <img
        ref={holdPicture}
        className={classes}
        src={shown.source}
        alt={alt}
        draggable={false}
        onLoad={() => key && thumbnailCache.store(key, shown.source)}
        onError={() => {
          if (key && refetchedAfter === null) {
            // Perhaps an address made for an earlier login of the same NAS and account (the
            // session was opened again): asked for once more with the current login's.
            thumbnailCache.forget(key);
            forgetThumbnailRoute();
            setRefetchedAfter(shown.source);
          } else show(failed);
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
