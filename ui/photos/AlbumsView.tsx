import { Album, LoaderCircle, Pencil, Plus, Trash2 } from "lucide-react";
import { formatCount } from "./photoFormat";
import { readySize, tileSizes, type PhotoAlbum } from "./photoRecords";
import type { PhotoSpace } from "./photoTypes";
import { PhotoThumbnail } from "./PhotoThumbnail";

export interface AlbumsViewProps {
  albums: readonly PhotoAlbum[];
  loading: boolean;
  space: PhotoSpace;
  canChange: boolean;
  onOpen: (album: PhotoAlbum) => void;
  onCreate: () => void;
  onRename: (album: PhotoAlbum) => void;
  onDelete: (album: PhotoAlbum) => void;
}

export function AlbumsView({ albums, loading, space, canChange, onOpen, onCreate, onRename, onDelete }: AlbumsViewProps) {
  if (loading) {
    return (
      <div className="photos__state">
        <LoaderCircle className="photos__spin" size={28} aria-hidden="true" />
        <p>Loading albums…</p>
      </div>
    );
  }
  if (albums.length === 0) {
    return (
      <div className="photos__state photos__state--empty">
        <Album size={40} aria-hidden="true" />
        <h3>No albums yet</h3>
        <p>
          {space === "shared"
            ? "No shared albums are available to this account."
            : "Create an album to organize photos stored on your NAS."}
        </p>
        {canChange && (
          <button type="button" className="btn btn-primary photos__primary" onClick={onCreate}>
            <Plus size={15} aria-hidden="true" /> Create album
          </button>
        )}
      </div>
    );
  }
  return (
    <div className="photos__albums">
      {albums.map((album) => (
        <AlbumCard
          key={album.id}
          album={album}
          space={space}
          canChange={canChange}
          onOpen={onOpen}
          onRename={onRename}
          onDelete={onDelete}
        />
      ))}
    </div>
  );
}

function AlbumCard({
  album,
  space,
  canChange,
  onOpen,
  onRename,
  onDelete,
}: {
  album: PhotoAlbum;
  space: PhotoSpace;
  canChange: boolean;
  onOpen: (album: PhotoAlbum) => void;
  onRename: (album: PhotoAlbum) => void;
  onDelete: (album: PhotoAlbum) => void;
}) {
  const size = readySize(album.coverThumbnail, tileSizes);
  return (
    <article className="photos__album-card" aria-label={album.name}>
      <button type="button" className="photos__album-cover" aria-label={`Open ${album.name}`} onClick={() => onOpen(album)}>
        {album.coverItemId && size ? (
          <PhotoThumbnail
            id={album.coverItemId}
            cacheKey={album.coverThumbnail?.cacheKey}
            size={size}
            space={space}
            passphrase={album.passphrase}
            alt={album.name}
          />
        ) : (
          <span className="photos__album-placeholder">
            <Album size={34} aria-hidden="true" />
          </span>
        )}
      </button>
      <div className="photos__album-meta">
        <button type="button" className="photos__album-title" onClick={() => onOpen(album)}>
          {album.name}
        </button>
        <span>{formatCount(album.itemCount)} items</span>
        {canChange && (
          <div className="photos__album-actions">
            <button
              type="button"
              className="photos__icon-button"
              title="Rename album"
              aria-label={`Rename ${album.name}`}
              onClick={() => onRename(album)}
            >
              <Pencil size={13} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="photos__icon-button danger"
              title="Delete album"
              aria-label={`Delete ${album.name}`}
              onClick={() => onDelete(album)}
            >
              <Trash2 size={13} aria-hidden="true" />
            </button>
          </div>
        )}
      </div>
    </article>
  );
}
