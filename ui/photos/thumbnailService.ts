// The page's one thumbnail queue and cache. The cache follows the connection store: another NAS
// or account, or a logout, empties it, and the proxy's route (which names the login) is asked
// for again.
import { mediaBackend } from "../media/mediaBackend";
import { useConnectionStore, type NasConnection } from "../servers/connectionStore";
import { fetchThumbnail } from "./fetchThumbnail";
import { photoBackend } from "./photoBackend";
import { photoThumbAddress, usesProxy, type ThumbnailRoute } from "./thumbnailAddress";
import { ThumbnailCache, thumbnailKey, thumbnailScope, type ThumbnailIdentity } from "./thumbnailCache";
import { ThumbnailQueue, type QueuedJob } from "./thumbnailQueue";

export const thumbnailQueue = new ThumbnailQueue(8);
export const thumbnailCache = new ThumbnailCache(450);

function scopeOf(nas: NasConnection | null): string | null {
  return nas ? thumbnailScope(nas.id, nas.username) : null;
}

let route: Promise<ThumbnailRoute | null> | null = null;
// The answer of `route` once it came, so that a tile put on the page can show its address at once.
let knownRoute: ThumbnailRoute | null = null;

/** A call whose throw before it was sent rejects like a refusal, never leaving the other one unheard. */
async function settled<T>(call: () => Promise<T>): Promise<T> {
  return call();
}

async function askRoute(): Promise<ThumbnailRoute | null> {
  try {
    // Both asked at once: each call crosses to the backend and back while the window is busy
    // drawing the screen.
    const [access, login] = await Promise.all([
      settled(() => mediaBackend.proxyAccess()),
      settled(() => photoBackend.thumbnailLogin()),
    ]);
    if (access.port <= 0) return null;
    return { port: access.port, token: access.token, login: typeof login === "number" ? login : 0 };
  } catch {
    return null;
  }
}

function followScope(scope: string | null): void {
  const before = thumbnailCache.scope;
  thumbnailCache.enterScope(scope);
  if (thumbnailCache.scope !== before) forgetThumbnailRoute();
}

followScope(scopeOf(useConnectionStore.getState().activeNas));
useConnectionStore.subscribe((state) => followScope(scopeOf(state.activeNas)));

/** The proxy's route for the current login; none when thumbnails come through commands. */
export async function thumbnailRoute(): Promise<ThumbnailRoute | null> {
  const asked = route ?? (route = askRoute());
  const answer = await asked;
  if (route !== asked) return usesProxy(answer) ? answer : null;
  // Not kept when it failed: the proxy may listen by the next thumbnail.
  if (!usesProxy(answer)) route = null;
  else knownRoute = answer;
  return usesProxy(answer) ? answer : null;
}

/** The route already known, if any: a tile can then show its address without waiting. */
export function knownThumbnailRoute(): ThumbnailRoute | null {
  return knownRoute;
}

/**
 * Asks for the route ahead of the first tile, while the screen's first page is being listed, so
 * that the tiles can show their pictures as soon as they are on the page.
 */
export function prepareThumbnailRoute(): void {
  void thumbnailRoute();
}

/**
 * Forgets the proxy's route, so that the next thumbnail asks for the current login's: after a
 * kept address stopped loading, and in tests, which start each case from a fresh backend.
 */
export function forgetThumbnailRoute(): void {
  route = null;
  knownRoute = null;
}

export interface ThumbnailWanted extends ThumbnailIdentity {
  /** The share passphrase of the album the item is seen through, when another account owns it. */
  passphrase?: string;
}

/** The cache key of a thumbnail in the current NAS and account; none while no NAS is active. */
export function currentThumbnailKey(thumbnail: ThumbnailIdentity): string | null {
  const scope = scopeOf(useConnectionStore.getState().activeNas);
  return scope === null ? null : thumbnailKey(scope, thumbnail);
}

/** The proxy's address of a thumbnail, which the page's own <img> loads. */
export function proxyThumbnailAddress(through: ThumbnailRoute, thumbnail: ThumbnailWanted): string {
  return photoThumbAddress(through, thumbnail, thumbnail.passphrase);
}

/**
 * A thumbnail as a data: URL through a command, for when the proxy does not listen: at most
 * eight at once, and withdrawn while it waits when its tile leaves the page. Through the proxy
 * the page's <img> loads the address itself, and the proxy bounds the fetches from the NAS.
 */
export function queueThumbnailCommand(thumbnail: ThumbnailWanted): QueuedJob<string> {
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
