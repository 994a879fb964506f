import { Film, Music, RefreshCw, Search, Settings, X } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { activeLibraryId, useActiveLibraryId } from "./activeLibrary";
import { FolderPicker, ScanningView } from "./FolderPicker";
import { mediaBackend, proxyStreamAddress, type ProxyAccess } from "./mediaBackend";
import { MusicLibrary } from "./MusicLibrary";
import { useVideoLibrary, type VideoItem } from "./videoLibrary";
import { VideoLibraryView } from "./VideoLibraryView";
import { VideoPlayerOverlay, type PlayingVideo } from "./VideoPlayerOverlay";
import { startVideoScan } from "./videoScan";
import "./media.css";

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function scanVideos(nasId: string, folders: string[]): Promise<void> {
  return startVideoScan(nasId, folders, { backend: mediaBackend, activeNasId: activeLibraryId, pause: wait });
}

export function MediaScreen() {
  const nasId = useActiveLibraryId();
  const library = useVideoLibrary((s) => s.library);
  const loadedFor = useVideoLibrary((s) => s.nasId);
  const scanning = useVideoLibrary((s) => s.scanning);
  const scanProgress = useVideoLibrary((s) => s.scanProgress);
  const [tab, setTab] = useState<"video" | "music">("video");
  const [setupOpen, setSetupOpen] = useState(false);
  const [search, setSearch] = useState("");
  const [access, setAccess] = useState<ProxyAccess>({ port: 0, token: "" });
  const [playing, setPlaying] = useState<PlayingVideo | null>(null);
  const contentRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    useVideoLibrary.getState().loadForNas(nasId);
    setSearch("");
    setSetupOpen(false);
  }, [nasId]);

  useEffect(() => {
    let current = true;
    mediaBackend
      .proxyAccess()
      .then((answer) => {
        if (!current) return;
        console.info(`[Media] Proxy server on port ${answer.port}`);
        setAccess(answer);
      })
      .catch((error: unknown) => console.error("[Media] Failed to get proxy port:", errorText(error)));
    return () => {
      current = false;
    };
  }, []);

  const playVideo = useCallback(
    (item: VideoItem) => {
      if (access.port > 0) {
        setPlaying({ item, address: proxyStreamAddress(access, item.path) });
        return;
      }
      // Without the proxy the system's browser downloads the file from the NAS itself.
      mediaBackend
        .downloadAddress(item.path)
        .then((address) => mediaBackend.openInBrowser(address))
        .catch((error: unknown) => {
          console.error("[Media] Play error:", errorText(error));
          notify({ kind: "error", text: `${item.name} could not be played: ${errorText(error)}` });
        });
    },
    [access],
  );

  const startScan = (folders: string[]) => {
    setSetupOpen(false);
    void scanVideos(nasId, folders);
  };

  if (loadedFor !== nasId) return null;

  if (setupOpen || (!scanning && library.folders.length === 0)) {
    return (
      <div className="media">
        <div className="media__setup-overlay">
          <FolderPicker
            icon={<Film size={28} />}
            heading="Setup Your Media Library"
            line="Select folders on your NAS that contain video files"
            initial={library.folders}
            variant="video"
            onScan={startScan}
            onCancel={library.items.length > 0 ? () => setSetupOpen(false) : undefined}
          />
        </div>
      </div>
    );
  }

  if (scanning) {
    return (
      <div className="media">
        <ScanningView heading="Scanning Media Library" progress={scanProgress} />
      </div>
    );
  }

  return (
    <div className="media">
      <div className="media__toolbar">
        <div className="media__tabs" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={tab === "video"}
            className={`media__tab${tab === "video" ? " media__tab--active" : ""}`}
            onClick={() => setTab("video")}
          >
            <Film size={14} /> Video
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={tab === "music"}
            className={`media__tab${tab === "music" ? " media__tab--active" : ""}`}
            onClick={() => setTab("music")}
          >
            <Music size={14} /> Music
          </button>
        </div>
        <div className="media__toolbar-spacer" />
        {tab === "video" && (
          <>
            <div className="media__search">
              <Search size={14} />
              <input
                className="input"
                placeholder="Search movies..."
                value={search}
                onChange={(event) => setSearch(event.target.value)}
              />
              {search !== "" && (
                <button type="button" aria-label="Clear search" onClick={() => setSearch("")}>
                  <X size={12} />
                </button>
              )}
            </div>
            <button
              type="button"
              className="btn btn-ghost btn-icon"
              title="Rescan"
              onClick={() => void scanVideos(nasId, library.folders)}
            >
              <RefreshCw size={16} />
            </button>
            <button type="button" className="btn btn-ghost btn-icon" title="Settings" onClick={() => setSetupOpen(true)}>
              <Settings size={16} />
            </button>
          </>
        )}
      </div>
      {tab === "music" ? (
        <MusicLibrary />
      ) : (
        <div className="media__content" ref={contentRef}>
          {library.items.length === 0 ? (
            <div className="media__empty">
              <Film size={48} />
              <h3>No media found</h3>
              <p>Configure your media folders to get started</p>
              <button type="button" className="btn btn-primary" onClick={() => setSetupOpen(true)}>
                Setup Library
              </button>
            </div>
          ) : (
            <VideoLibraryView items={library.items} search={search} scrollRef={contentRef} onPlay={playVideo} />
          )}
        </div>
      )}
      {playing && <VideoPlayerOverlay playing={playing} onClose={() => setPlaying(null)} />}
    </div>
  );
}
