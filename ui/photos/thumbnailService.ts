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

async function askRoute(): Promise<ThumbnailRoute | null> {
  try {
    const access = await mediaBackend.proxyAccess();
    if (access.port <= 0) return null;
    const login = await photoBackend.thumbnailLogin();
    return { port: access.port, token: access.token, login: typeof login === "number" ? login : 0 };
  } catch {
    return null;
  }
}

function followScope(scope: string | null): void {
  const before = thumbnailCache.scope;
  thumbnailCache.enterScope(scope);
  if (thumbnailCache.scope !== before) route = null;
}

followScope(scopeOf(useConnectionStore.getState().activeNas));
useConnectionStore.subscribe((state) => followScope(scopeOf(state.activeNas)));

/** The proxy's route for the current login; none when thumbnails come through commands. */
async function currentRoute(): Promise<ThumbnailRoute | null> {
  const asked = route ?? (route = askRoute());
  const answer = await asked;
  // Not kept when it failed: the proxy may listen by the next thumbnail.
  if (!usesProxy(answer) && route === asked) route = null;
  return usesProxy(answer) ? answer : null;
}

/**
 * Forgets the proxy's route, so that the next thumbnail asks for the current login's: after a
 * kept address stopped loading, and in tests, which start each case from a fresh backend.
 */
export function forgetThumbnailRoute(): void {
  route = null;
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

/**
 * The picture's source once it has loaded. Through the proxy the page's own <img> loads it:
 * `show` hands the tile the address, and the tile calls `loaded` or `failed` from the element's
 * events; without the proxy the picture comes as a data: URL through a command.
 */
export interface ThumbnailLoad {
  show: (address: string) => void;
}

export function queueThumbnail(thumbnail: ThumbnailWanted, load: ThumbnailLoad): QueuedJob<string> & {
  loaded: () => void;
  failed: () => void;
} {
  let finish: { loaded: () => void; failed: () => void } = { loaded: () => {}, failed: () => {} };
  const job = thumbnailQueue.add(async () => {
    let proxy = await currentRoute();
    if (proxy) {
      const shown = (through: ThumbnailRoute) =>
        new Promise<string | null>((resolve) => {
          const address = photoThumbAddress(through, thumbnail, thumbnail.passphrase);
          finish = { loaded: () => resolve(address), failed: () => resolve(null) };
          load.show(address);
        });
      const first = await shown(proxy);
      if (first !== null) return first;
      // The session may have been opened again since (the proxy refuses an earlier login's
      // address): once more with the current login's, when it is another.
      const before = proxy.login;
      route = null;
      proxy = await currentRoute();
      const again = proxy && proxy.login !== before ? await shown(proxy) : null;
      if (again === null) throw new Error("No thumbnail");
      return again;
    }
    return await fetchThumbnail(() =>
      photoBackend.thumbnail({
        id: thumbnail.id,
        cache_key: thumbnail.cacheKey,
        size: thumbnail.size,
        shared: thumbnail.space === "shared",
        ...(thumbnail.passphrase ? { passphrase: thumbnail.passphrase } : {}),
      }),
    );
  });
  return { ...job, loaded: () => finish.loaded(), failed: () => finish.failed() };
}
