// Sources of loaded thumbnails for the life of the page: the proxy's addresses (short texts; the
// web view holds the pictures), or data: URLs where the proxy does not listen. Keys name the NAS
// and account as well as the item, so a picture of one NAS never shows for another; the whole
// cache is also emptied when the active NAS changes or logs out, and once it holds more than
// `limit` pictures.
import type { PhotoSpace, ThumbnailSize } from "./photoTypes";

export interface ThumbnailIdentity {
  space: PhotoSpace;
  id: number;
  size: ThumbnailSize;
  cacheKey: string;
}

/** "nas-1/demo": the server's id and the account the session was opened with. */
export function thumbnailScope(nasId: string, username: string): string {
  return `${nasId}/${username}`;
}

export function thumbnailKey(scope: string, thumbnail: ThumbnailIdentity): string {
  return `${scope}|${thumbnail.space}:${thumbnail.id}:${thumbnail.size}:${thumbnail.cacheKey}`;
}

export class ThumbnailCache {
  private readonly entries = new Map<string, string>();
  private readonly limit: number;
  private currentScope: string | null = null;

  constructor(limit = 450) {
    this.limit = limit;
  }

  /** The NAS and account whose pictures it holds; none after a logout. */
  get scope(): string | null {
    return this.currentScope;
  }

  get size(): number {
    return this.entries.size;
  }

  get(key: string): string | undefined {
    return this.entries.get(key);
  }

  store(key: string, source: string): void {
    if (this.entries.size > this.limit) this.entries.clear();
    this.entries.set(key, source);
  }

  /** Drops one source that no longer loads. */
  forget(key: string): void {
    this.entries.delete(key);
  }

  clear(): void {
    this.entries.clear();
  }

  /** Empties the cache when the scope (NAS and account) is another than the last one seen. */
  enterScope(scope: string | null): void {
    if (scope === this.currentScope) return;
    this.currentScope = scope;
    this.entries.clear();
  }
}
