import {
  Bookmark,
  BookmarkCheck,
  Music,
  Pause,
  Play,
  Repeat,
  Repeat1,
  Shuffle,
  SkipBack,
  SkipForward,
  Volume2,
  VolumeX,
} from "lucide-react";
import { useEffect, useRef, type MouseEvent } from "react";
import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { defaultVolume, useAudioStore } from "./audioStore";
import { playbackAddress } from "./mediaBackend";
import { formatTime, worthBookmarking } from "./playback";
import "./miniPlayer.css";

// The bar along the bottom of the window that plays the audio store's current track. The frame
// mounts it once, beside the screens, so the music goes on while the user moves between them.

const skipDelayMs = 500;

/** Starts the element; a refusal (autoplay, no source yet) comes back as a rejected promise. */
function startElement(element: HTMLMediaElement): Promise<void> {
  try {
    return Promise.resolve(element.play());
  } catch (error) {
    return Promise.reject(error);
  }
}

function clickFraction(event: MouseEvent<HTMLElement>): number {
  const box = event.currentTarget.getBoundingClientRect();
  return box.width > 0 ? Math.min(1, Math.max(0, (event.clientX - box.left) / box.width)) : 0;
}

export function MiniPlayer() {
  const track = useAudioStore((s) => s.currentTrack);
  const isPlaying = useAudioStore((s) => s.isPlaying);
  const volume = useAudioStore((s) => s.volume);
  const currentTime = useAudioStore((s) => s.currentTime);
  const duration = useAudioStore((s) => s.duration);
  const shuffled = useAudioStore((s) => s.shuffled);
  const repeatMode = useAudioStore((s) => s.repeatMode);
  const queueIndex = useAudioStore((s) => s.queueIndex);
  const queueLength = useAudioStore((s) => s.queue.length);
  const marked = useAudioStore((s) => (s.currentTrack ? s.currentTrack.id in s.bookmarks : false));
  const audioRef = useRef<HTMLAudioElement>(null);
  const skipTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const awaitingMark = useRef(false);
  const trackId = track?.id;

  const cancelSkip = () => {
    if (skipTimer.current !== null) clearTimeout(skipTimer.current);
    skipTimer.current = null;
  };
  useEffect(() => cancelSkip, []);

  // A new track: find its address, start it at its bookmark, play it if the store is playing.
  useEffect(() => {
    const audio = audioRef.current;
    const state = useAudioStore.getState();
    const loading = state.currentTrack;
    if (!audio || !loading) return;
    cancelSkip();
    let current = true;
    const start = () => {
      if (!current || !useAudioStore.getState().isPlaying) return;
      startElement(audio).catch((reason: unknown) => console.warn("[Media] Autoplay error:", errorText(reason)));
    };
    // A bookmarked track jumps once its length is known and plays once it has landed: the web
    // view's player can stall for good when a jump asked before the metadata meets the start.
    const jumpToMark = () => {
      awaitingMark.current = false;
      const mark = useAudioStore.getState().getBookmark(loading.id);
      if (!current || mark === undefined) return;
      audio.addEventListener("seeked", start, { once: true });
      audio.currentTime = mark;
    };
    playbackAddress(loading.path)
      .then((address) => {
        if (!current) return;
        audio.src = address;
        audio.volume = useAudioStore.getState().volume;
        const mark = useAudioStore.getState().getBookmark(loading.id);
        if (mark !== undefined && mark > 0) {
          awaitingMark.current = true;
          useAudioStore.getState().setCurrentTime(mark);
          audio.addEventListener("loadedmetadata", jumpToMark, { once: true });
          return;
        }
        start();
      })
      .catch((error: unknown) => {
        if (!current) return;
        notify({ kind: "error", text: `${loading.name} could not be opened: ${errorText(error)}` });
        skipTimer.current = setTimeout(() => useAudioStore.getState().trackFailed(), skipDelayMs);
      });
    return () => {
      current = false;
      awaitingMark.current = false;
      audio.removeEventListener("loadedmetadata", jumpToMark);
      audio.removeEventListener("seeked", start);
    };
  }, [trackId]);

  // Play and pause follow the store; a pause away from both ends keeps the place.
  useEffect(() => {
    const audio = audioRef.current;
    if (!audio || !audio.src) return;
    if (isPlaying) {
      startElement(audio).catch(() => {});
      return;
    }
    audio.pause();
    const id = useAudioStore.getState().currentTrack?.id;
    if (id && worthBookmarking(audio.currentTime, audio.duration)) {
      useAudioStore.getState().saveBookmark(id, audio.currentTime);
    }
  }, [isPlaying]);

  useEffect(() => {
    if (audioRef.current) audioRef.current.volume = volume;
  }, [volume]);

  // A seek or a restart in the store moves the element.
  useEffect(() => {
    const audio = audioRef.current;
    // A bookmark waiting for the metadata is the jump already asked for.
    if (!audio || !audio.src || awaitingMark.current) return;
    if (Math.abs(audio.currentTime - currentTime) <= 1.5) return;
    audio.currentTime = currentTime;
    if (useAudioStore.getState().isPlaying && audio.ended) startElement(audio).catch(() => {});
  }, [currentTime]);

  if (!track) return null;

  const store = useAudioStore.getState();
  const knownLength = Number.isFinite(duration) && duration > 0;
  const progress = knownLength ? Math.min(100, (currentTime / duration) * 100) : 0;

  return (
    <div className={`mini-player${isPlaying ? " mini-player--playing" : ""}`} role="region" aria-label="Mini player">
      <audio
        ref={audioRef}
        preload="auto"
        hidden
        onTimeUpdate={(event) => store.setCurrentTime(event.currentTarget.currentTime)}
        onLoadedMetadata={(event) => store.setDuration(event.currentTarget.duration)}
        onPlaying={() => store.trackStarted()}
        onEnded={() => {
          store.clearBookmark(track.id);
          store.nextTrack();
        }}
        onError={() => {
          if (!audioRef.current?.src) return;
          console.warn("[Media] Audio playback error for:", track.name);
          cancelSkip();
          skipTimer.current = setTimeout(() => useAudioStore.getState().trackFailed(), skipDelayMs);
        }}
      />
      <div className="mini-player__track">
        <div className="mini-player__cover">
          <Music size={18} />
          <span className="mini-player__ring" aria-hidden="true" />
        </div>
        <div className="mini-player__text">
          <div className="mini-player__title">{track.title}</div>
          <div className="mini-player__artist">{track.artist}</div>
        </div>
      </div>
      <div className="mini-player__center">
        <div className="mini-player__buttons">
          <button
            type="button"
            className={`mini-player__btn${shuffled ? " mini-player__btn--active" : ""}`}
            title={shuffled ? "Shuffle: On" : "Shuffle: Off"}
            onClick={store.toggleShuffle}
          >
            <Shuffle size={14} />
          </button>
          <button type="button" className="mini-player__btn" title="Previous" onClick={store.prevTrack}>
            <SkipBack size={16} />
          </button>
          <button
            type="button"
            className="mini-player__btn mini-player__btn--main"
            title={isPlaying ? "Pause" : "Play"}
            onClick={store.togglePlay}
          >
            {isPlaying ? <Pause size={18} /> : <Play size={18} />}
          </button>
          <button type="button" className="mini-player__btn" title="Next" onClick={store.nextTrack}>
            <SkipForward size={16} />
          </button>
          <button
            type="button"
            className={`mini-player__btn${repeatMode !== "off" ? " mini-player__btn--active" : ""}`}
            title={`Repeat: ${repeatMode}`}
            onClick={store.cycleRepeat}
          >
            {repeatMode === "one" ? <Repeat1 size={14} /> : <Repeat size={14} />}
          </button>
        </div>
        <div className="mini-player__progress-line">
          <span className="mini-player__time" data-testid="mini-player-elapsed">
            {formatTime(currentTime)}
          </span>
          <div
            className="mini-player__progress"
            role="slider"
            aria-label="Position"
            aria-valuemin={0}
            aria-valuemax={knownLength ? Math.round(duration) : 0}
            aria-valuenow={Math.round(currentTime)}
            onClick={(event) => {
              if (knownLength) store.seek(clickFraction(event) * duration);
            }}
          >
            <div className="mini-player__progress-fill" style={{ width: `${progress}%` }} />
          </div>
          <span className="mini-player__time">{formatTime(knownLength ? duration : NaN)}</span>
        </div>
      </div>
      <div className="mini-player__right">
        <button
          type="button"
          className={`mini-player__btn${marked ? " mini-player__btn--active" : ""}`}
          title={marked ? "Remove bookmark" : "Bookmark position"}
          onClick={() => {
            if (marked) {
              store.clearBookmark(track.id);
              return;
            }
            const position = audioRef.current?.currentTime || currentTime;
            store.saveBookmark(track.id, position);
          }}
        >
          {marked ? <BookmarkCheck size={14} /> : <Bookmark size={14} />}
        </button>
        <button
          type="button"
          className="mini-player__btn"
          title={volume === 0 ? "Unmute" : "Mute"}
          onClick={() => store.setVolume(volume === 0 ? defaultVolume : 0)}
        >
          {volume === 0 ? <VolumeX size={14} /> : <Volume2 size={14} />}
        </button>
        <div
          className="mini-player__volume"
          role="slider"
          aria-label="Volume"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={Math.round(volume * 100)}
          onClick={(event) => store.setVolume(clickFraction(event))}
        >
          <div className="mini-player__volume-fill" style={{ width: `${volume * 100}%` }} />
        </div>
        <span className="mini-player__queue">
          {queueIndex + 1}/{queueLength}
        </span>
      </div>
    </div>
  );
}
