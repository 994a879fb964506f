import { X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { errorText } from "../frame/errorText";
import { startInPagePlayer } from "./inPagePlayer";
import { fileExtension, formatVideoSize, inPageStreamType } from "./playback";
import type { VideoItem } from "./videoLibrary";

// Plays one video of the library above the screen: MPEG-TS and FLV through the in-page player,
// everything else by the web view's own video element.

export interface PlayingVideo {
  item: VideoItem;
  address: string;
}

export function VideoPlayerOverlay({ playing, onClose }: { playing: PlayingVideo; onClose: () => void }) {
  const { item, address } = playing;
  const videoRef = useRef<HTMLVideoElement>(null);
  const streamType = inPageStreamType(item.name);
  const [native, setNative] = useState(streamType === null);

  useEffect(() => {
    setNative(streamType === null);
  }, [address, streamType]);

  useEffect(() => {
    const element = videoRef.current;
    if (native || streamType === null || !element) return;
    let cancelled = false;
    let player: { destroy: () => void } | null = null;
    startInPagePlayer(element, address, streamType)
      .then((started) => {
        if (cancelled) {
          started?.destroy();
          return;
        }
        if (started) {
          player = started;
          console.info("[Media] In-page player initialized");
        } else {
          console.warn("[Media] The in-page player is not supported here: native playback is used");
          setNative(true);
        }
      })
      .catch((error: unknown) => {
        console.warn("[Media] The in-page player could not start:", errorText(error));
        if (!cancelled) setNative(true);
      });
    return () => {
      cancelled = true;
      player?.destroy();
    };
  }, [address, native, streamType]);

  const badge = native ? fileExtension(item.name).toUpperCase() : "MPEGTS";
  return (
    <div className="media__player-overlay" onClick={onClose} role="dialog" aria-label={`Playing ${item.cleanName}`}>
      <div className="media__player" onClick={(event) => event.stopPropagation()}>
        <div className="media__player-header">
          <h3>
            {item.cleanName} {item.year ? `(${item.year})` : ""}
          </h3>
          <div className="media__player-header-right">
            <span className="media__player-badge">{badge}</span>
            <button type="button" className="media__player-close" aria-label="Close player" onClick={onClose}>
              <X size={18} />
            </button>
          </div>
        </div>
        <video
          ref={videoRef}
          className="media__player-video"
          controls
          autoPlay={native}
          src={native ? address : undefined}
        />
        <div className="media__player-info">
          <span>{formatVideoSize(item.size)}</span>
          <span>{item.name}</span>
        </div>
      </div>
    </div>
  );
}
