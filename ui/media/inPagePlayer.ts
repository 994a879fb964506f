// The in-page player for MPEG-TS and FLV: it demuxes the stream and feeds the video element
// through Media Source Extensions. Loaded only when such a file is played.

export interface InPagePlayer {
  destroy: () => void;
}

const stuckSeekMs = 1500;
const seekRetries = 3;

function isBuffered(element: HTMLMediaElement, time: number): boolean {
  for (let i = 0; i < element.buffered.length; i++) {
    if (element.buffered.start(i) <= time && time <= element.buffered.end(i)) return true;
  }
  return false;
}

/**
 * The web view's Media Source Extensions sometimes never finish a jump asked for before the
 * first picture (the player jumps over the small gap at the start of most streams): the element
 * stays seeking with the place already buffered. A jump asked again (a millisecond on) lands. Only a jump
 * in progress is watched, a few times at most, so nothing runs while the video plays or rests.
 */
export function retryStuckSeeks(element: HTMLMediaElement): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let retries = 0;
  const clear = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const watch = () => {
    clear();
    if (retries >= seekRetries) return;
    timer = setTimeout(() => {
      timer = null;
      if (!element.seeking || !isBuffered(element, element.currentTime)) return;
      retries += 1;
      element.currentTime += 0.001;
    }, stuckSeekMs);
  };
  element.addEventListener("seeking", watch);
  element.addEventListener("seeked", clear);
  return () => {
    clear();
    element.removeEventListener("seeking", watch);
    element.removeEventListener("seeked", clear);
  };
}

/** Starts the stream on the element, or answers null when the web view lacks what it needs. */
export async function startInPagePlayer(
  element: HTMLVideoElement,
  address: string,
  type: "mpegts" | "flv",
): Promise<InPagePlayer | null> {
  const { default: mpegts } = await import("mpegts.js");
  if (!mpegts.isSupported()) return null;
  const player = mpegts.createPlayer(
    { type, url: address, isLive: false, cors: true },
    { enableWorker: false, enableStashBuffer: false },
  );
  player.attachMediaElement(element);
  const stopRetrying = retryStuckSeeks(element);
  player.load();
  void Promise.resolve(player.play()).catch(() => {
    // The element shows its own state; the user can press play.
  });
  return {
    destroy: () => {
      stopRetrying();
      player.pause();
      player.unload();
      player.detachMediaElement();
      player.destroy();
    },
  };
}
