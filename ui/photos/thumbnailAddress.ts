// Where the page loads a photo thumbnail from: the loopback media proxy, which adds the session
// upstream. The address names the login it was made for (the backend's number of it), the space,
// the item, its cache key and the size, so the web view never takes one NAS's or account's
// picture for another's; the session id is never part of it.
import type { ThumbnailIdentity } from "./thumbnailCache";

export interface ThumbnailRoute {
  port: number;
  token: string;
  /** The backend's number of the current login; 0 while there is none. */
  login: number;
}

export function photoThumbAddress(route: ThumbnailRoute, thumbnail: ThumbnailIdentity, passphrase?: string): string {
  const query = new URLSearchParams({
    token: route.token,
    gen: String(route.login),
    space: thumbnail.space,
    id: String(thumbnail.id),
    cache_key: thumbnail.cacheKey,
    size: thumbnail.size,
  });
  if (passphrase) query.set("passphrase", passphrase);
  return `http://127.0.0.1:${route.port}/photo-thumb?${query.toString()}`;
}

/** Whether thumbnails can come through the proxy; without it they come through commands. */
export function usesProxy(route: ThumbnailRoute | null): route is ThumbnailRoute {
  return route !== null && route.port > 0 && route.token !== "" && route.login > 0;
}
