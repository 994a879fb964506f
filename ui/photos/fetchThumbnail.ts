// One thumbnail as an image source: up to three tries, 450 ms and 900 ms apart. A reply that is
// no picture (the NAS refuses with a JSON body, for a size it has not made) is not tried again.
export const thumbnailWaitsMs = [450, 900] as const;

export class NotAPicture extends Error {
  constructor(type: string) {
    super(`The NAS answered ${type || "an empty type"} instead of a picture`);
    this.name = "NotAPicture";
  }
}

/** The media type of a `data:` URL ("image/jpeg"), lower case; empty when there is none. */
export function dataUrlType(source: string): string {
  const match = /^data:([^;,]*)/i.exec(source);
  return match ? match[1].trim().toLowerCase() : "";
}

export async function fetchThumbnail(
  fetchOnce: () => Promise<string>,
  wait: (ms: number) => Promise<void> = (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
): Promise<string> {
  let lastError: unknown;
  for (let attempt = 0; attempt <= thumbnailWaitsMs.length; attempt += 1) {
    if (attempt > 0) await wait(thumbnailWaitsMs[attempt - 1]);
    try {
      const source = await fetchOnce();
      const type = dataUrlType(source);
      if (!type.startsWith("image/")) throw new NotAPicture(type);
      return source;
    } catch (error) {
      if (error instanceof NotAPicture) throw error;
      lastError = error;
    }
  }
  throw lastError;
}
