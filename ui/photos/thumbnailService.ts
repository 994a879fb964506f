// The page's one thumbnail queue and cache. The cache follows the connection store: another NAS
// or account, or a logout, empties it.
import { useConnectionStore, type NasConnection } from "../servers/connectionStore";
import { fetchThumbnail } from "./fetchThumbnail";
import { photoBackend } from "./photoBackend";
import { ThumbnailCache, thumbnailKey, thumbnailScope, type ThumbnailIdentity } from "./thumbnailCache";
import { ThumbnailQueue, type QueuedJob } from "./thumbnailQueue";

export const thumbnailQueue = new ThumbnailQueue(8);
export const thumbnailCache = new ThumbnailCache(450);

function scopeOf(nas: NasConnection | null): string | null {
  return nas ? thumbnailScope(nas.id, nas.username) : null;
}

thumbnailCache.enterScope(scopeOf(useConnectionStore.getState().activeNas));
useConnectionStore.subscribe((state) => thumbnailCache.enterScope(scopeOf(state.activeNas)));

export interface ThumbnailWanted extends ThumbnailIdentity {
  /** The share passphrase of the album the item is seen through, when another account owns it. */
  passphrase?: string;
}

/** The cache key of a thumbnail in the current NAS and account; none while no NAS is active. */
export function currentThumbnailKey(thumbnail: ThumbnailIdentity): string | null {
  const scope = scopeOf(useConnectionStore.getState().activeNas);
  return scope === null ? null : thumbnailKey(scope, thumbnail);
}

export function queueThumbnail(thumbnail: ThumbnailWanted): QueuedJob<string> {
  return thumbnailQueue.add(() =>
    fetchThumbnail(() =>
      photoBackend.thumbnail({
        id: thumbnail.id,
        cache_key: thumbnail.cacheKey,
        size: thumbnail.size,
        shared: thumbnail.space === "shared",
        ...(thumbnail.passphrase ? { passphrase: thumbnail.passphrase } : {}),
      }),
    ),
  );
}
