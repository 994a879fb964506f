import { useVirtualizer } from "@tanstack/react-virtual";
import { Bookmark, Disc3, List, Music, Play, Search, Settings, User } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { startAudioScan } from "./audioScan";
import { useAudioStore, type AudioTrack, type MusicView } from "./audioStore";
import { FolderPicker, ScanningView } from "./FolderPicker";
import { albumGroups, artistGroups, filterTracks, type Group } from "./libraryFigures";
import { mediaBackend } from "./mediaBackend";
import { activeLibraryId, useActiveLibraryId } from "./activeLibrary";
import "./music.css";

// The Music tab: the folders to scan, then the tracks of the active NAS as one table, by artist
// or by album. Only the rows in view are in the page, so a library of thousands stays quick.

const trackRowHeight = 40;
const groupRowHeight = 60;

// Drawn with the icon set: a machine without a colour emoji font shows emoji as empty boxes.
const views: { view: MusicView; label: string; icon: typeof Music }[] = [
  { view: "all", label: "All", icon: Music },
  { view: "artists", label: "Artists", icon: User },
  { view: "albums", label: "Albums", icon: Disc3 },
];

type Row =
  | { kind: "track"; key: string; track: AudioTrack; number: number; queue: AudioTrack[] }
  | { kind: "group"; key: string; group: Group<AudioTrack>; open: boolean };

function Equalizer() {
  return (
    <span className="music__song-equalizer" aria-label="Playing">
      <span />
      <span />
      <span />
      <span />
    </span>
  );
}

function TrackRow({ row, onPlay }: { row: Extract<Row, { kind: "track" }>; onPlay: () => void }) {
  const current = useAudioStore((s) => s.currentTrack?.id === row.track.id);
  const playing = useAudioStore((s) => s.isPlaying) && current;
  const marked = useAudioStore((s) => row.track.id in s.bookmarks);
  return (
    <div
      role="row"
      className={`music__song${current ? " music__song--playing" : ""}`}
      onClick={onPlay}
      onDoubleClick={onPlay}
      aria-label={`${row.track.title} by ${row.track.artist}`}
    >
      <span className="music__song-num">{playing ? <Equalizer /> : row.number}</span>
      <span className="music__song-title">
        {row.track.title}
        {marked && <Bookmark size={11} className="music__song-bookmark" aria-label="Bookmarked" />}
      </span>
      <span className="music__song-artist">{row.track.artist}</span>
      <span className="music__song-album">{row.track.album}</span>
      <span className="music__song-ext">{row.track.ext.toUpperCase()}</span>
    </div>
  );
}

function GroupHeader({
  row,
  albums,
  onToggle,
}: {
  row: Extract<Row, { kind: "group" }>;
  albums: boolean;
  onToggle: () => void;
}) {
  const playAll = useAudioStore((s) => s.playAll);
  return (
    <div className="music__group-header" role="button" aria-expanded={row.open} onClick={onToggle}>
      <span className={albums ? "music__group-album-icon" : "music__group-icon"}>
        {albums ? <Disc3 size={18} /> : <User size={18} />}
      </span>
      <span className="music__group-info">
        <span className="music__group-name">{row.group.name}</span>
        <span className="music__group-count">{row.group.items.length} tracks</span>
      </span>
      <button
        type="button"
        className="music__group-play"
        aria-label={`Play ${row.group.name}`}
        onClick={(event) => {
          event.stopPropagation();
          playAll(row.group.items);
        }}
      >
        <Play size={14} />
      </button>
    </div>
  );
}

function TrackList({ filtered, view }: { filtered: AudioTrack[]; view: MusicView }) {
  const playTrack = useAudioStore((s) => s.playTrack);
  const [openGroups, setOpenGroups] = useState<ReadonlySet<string>>(new Set());
  const scrollRef = useRef<HTMLDivElement>(null);

  const rows = useMemo<Row[]>(() => {
    if (view === "all") {
      return filtered.map((track, i) => ({ kind: "track", key: track.id, track, number: i + 1, queue: filtered }));
    }
    const groups = view === "artists" ? artistGroups(filtered) : albumGroups(filtered);
    return groups.flatMap((group): Row[] => {
      const open = openGroups.has(group.name);
      const header: Row = { kind: "group", key: `group:${group.name}`, group, open };
      if (!open) return [header];
      return [
        header,
        ...group.items.map(
          (track, i): Row => ({ kind: "track", key: `${group.name}:${track.id}`, track, number: i + 1, queue: group.items }),
        ),
      ];
    });
  }, [filtered, view, openGroups]);

  const list = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => (rows[index].kind === "group" ? groupRowHeight : trackRowHeight),
    getItemKey: (index) => rows[index].key,
    overscan: 12,
    initialRect: { width: 1000, height: 600 },
  });

  const toggle = (name: string) =>
    setOpenGroups((open) => {
      const next = new Set(open);
      if (!next.delete(name)) next.add(name);
      return next;
    });

  return (
    <div className="music__table" role="table" aria-label="Tracks">
      {view === "all" && (
        <div className="music__table-header" role="row">
          <span>#</span>
          <span>Title</span>
          <span>Artist</span>
          <span>Album</span>
          <span className="music__song-ext">Format</span>
        </div>
      )}
      <div className="music__list" ref={scrollRef}>
        <div className="music__list-inner" style={{ height: list.getTotalSize() }}>
          {list.getVirtualItems().map((virtual) => {
            const row = rows[virtual.index];
            return (
              <div
                key={virtual.key}
                className={`music__row music__row--${row.kind}`}
                style={{ transform: `translateY(${virtual.start}px)`, height: virtual.size }}
              >
                {row.kind === "track" ? (
                  <TrackRow row={row} onPlay={() => playTrack(row.track, row.queue)} />
                ) : (
                  <GroupHeader row={row} albums={view === "albums"} onToggle={() => toggle(row.group.name)} />
                )}
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}

export function MusicLibrary() {
  const nasId = useActiveLibraryId();
  const loadedFor = useAudioStore((s) => s.nasId);
  const tracks = useAudioStore((s) => s.tracks);
  const folders = useAudioStore((s) => s.folders);
  const scanning = useAudioStore((s) => s.scanning);
  const scanProgress = useAudioStore((s) => s.scanProgress);
  const musicView = useAudioStore((s) => s.musicView);
  const setMusicView = useAudioStore((s) => s.setMusicView);
  const playAll = useAudioStore((s) => s.playAll);
  const [search, setSearch] = useState("");
  const [setupOpen, setSetupOpen] = useState(false);

  useEffect(() => {
    useAudioStore.getState().loadForNas(nasId);
  }, [nasId]);

  useEffect(() => {
    setSetupOpen(folders.length === 0);
  }, [folders]);

  const filtered = useMemo(() => filterTracks(tracks, search), [tracks, search]);
  const artists = useMemo(() => artistGroups(filtered).length, [filtered]);
  const albums = useMemo(() => albumGroups(filtered).length, [filtered]);

  if (loadedFor !== nasId) return null;

  if (scanning) return <ScanningView heading="Scanning Audio Library" progress={scanProgress} />;

  if (setupOpen) {
    return (
      <div className="music__setup">
        <FolderPicker
          icon={<Music size={28} />}
          heading="Setup Your Music Library"
          line="Select folders on your NAS that contain audio files"
          initial={folders}
          variant="music"
          onScan={(chosen) => {
            setSetupOpen(false);
            void startAudioScan(chosen, { scanFolder: mediaBackend.scanAudioFolder, activeNasId: activeLibraryId });
          }}
          onCancel={tracks.length > 0 ? () => setSetupOpen(false) : undefined}
        />
      </div>
    );
  }

  return (
    <div className="music">
      <div className="music__header">
        <div className="music__header-left">
          <h2>
            <Music size={18} /> Music
          </h2>
          <div className="music__view-toggle">
            {views.map(({ view, label, icon: Icon }) => (
              <button
                key={view}
                type="button"
                className={`music__view-btn${musicView === view ? " music__view-btn--active" : ""}`}
                aria-pressed={musicView === view}
                onClick={() => setMusicView(view)}
              >
                <Icon size={12} aria-hidden="true" /> {label}
              </button>
            ))}
          </div>
        </div>
        <div className="music__search">
          <Search size={14} />
          <input
            className="input"
            placeholder="Search music..."
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
        </div>
        <button type="button" className="btn btn-ghost btn-icon" title="Configure folders" onClick={() => setSetupOpen(true)}>
          <Settings size={16} />
        </button>
      </div>
      <div className="music__stats">
        <span>{filtered.length} tracks</span>
        <span>{artists} artists</span>
        <span>{albums} albums</span>
        {filtered.length > 0 && (
          <button type="button" className="btn btn-primary btn-sm music__play-all" onClick={() => playAll(filtered)}>
            <Play size={12} /> Play All
          </button>
        )}
      </div>
      {filtered.length === 0 ? (
        <div className="media__empty">
          <List size={40} />
          <p>{search !== "" ? "No tracks match your search" : "No audio files found"}</p>
        </div>
      ) : (
        <TrackList filtered={filtered} view={musicView} />
      )}
    </div>
  );
}
