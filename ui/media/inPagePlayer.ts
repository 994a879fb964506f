// The in-page player for MPEG-TS and FLV: it demuxes the stream and feeds the video element
// through Media Source Extensions. Loaded only when such a file is played.

export interface InPagePlayer {
  destroy: () => void;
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
  player.load();
  void Promise.resolve(player.play()).catch(() => {
    // The element shows its own state; the user can press play.
  });
  return {
    destroy: () => {
      player.pause();
      player.unload();
      player.detachMediaElement();
      player.destroy();
    },
  };
}
