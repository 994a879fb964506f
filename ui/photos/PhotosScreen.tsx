import {
  Album,
  CircleAlert,
  CircleCheck,
  FolderOpen,
  ChevronLeft,
  Images,
  LayoutGrid,
  LoaderCircle,
  Plus,
  RefreshCw,
  Search,
  User,
  Users,
  X,
} from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef } from "react";
import { useDialog } from "../frame/dialog/useDialog";
import { AlbumsView } from "./AlbumsView";
import { canChangeAlbums, selectionActions, type SelectionAction } from "./photoActions";
import { photoBackend } from "./photoBackend";
import { formatCount } from "./photoFormat";
import { AddToAlbumModal, AlbumNameModal, ShareLinkModal } from "./PhotoModals";
import type { PhotoAlbum, PhotoItem } from "./photoRecords";
import { PhotoDownloadProgress } from "./PhotoDownloadProgress";
import { PhotoSelectionBar } from "./PhotoSelectionBar";
import { createPhotosController, type PhotosControllerDeps } from "./photosController";
import { initialPhotosState, photosReducer, viewerItem, type PhotosTab } from "./photosState";
import { PhotoTimeline } from "./PhotoTimeline";
import { prepareThumbnailRoute } from "./thumbnailService";
import type { PhotoSpace } from "./photoTypes";
import { PhotoViewer } from "./PhotoViewer";
import { createSearchDelay } from "./searchDelay";
import { filterByType, type TypeFilter } from "./timelineLayout";
import "./Photos.css";

export const toastMs = 3200;

const filters: [TypeFilter, string][] = [
  ["all", "All"],
  ["photos", "Photos"],
  ["videos", "Videos"],
];

export type PhotosScreenServices = Pick<PhotosControllerDeps, "copyText" | "wait">;

// FIXME: the program's own clipboard copy takes this place once the shell offers it.
const defaultServices: PhotosScreenServices = {
  copyText: async () => false,
};

export function PhotosScreen({ services = defaultServices }: { services?: PhotosScreenServices }) {
  const [state, dispatch] = useReducer(photosReducer, initialPhotosState);
  const stateRef = useRef(state);
  stateRef.current = state;
  const { showDialog, DialogComponent } = useDialog();

  const controller = useMemo(
    () =>
      createPhotosController({
        getState: () => stateRef.current,
        dispatch,
        backend: photoBackend,
        confirm: showDialog,
        copyText: services.copyText,
        wait: services.wait,
      }),
    [showDialog, services],
  );
  const search = useMemo(() => createSearchDelay((term) => dispatch({ type: "search-settled", term })), []);
  useEffect(() => () => search.cancel(), [search]);

  const { space, openAlbum, searchTerm, viewerId, toast } = state;

  // The screen's requests leave in the commit, not after the first paint of the screen, which
  // on a slow renderer takes a good part of the wait for the first page.
  useLayoutEffect(() => {
    void controller.loadFirstPage({ space, album: openAlbum, term: searchTerm });
  }, [controller, space, openAlbum, searchTerm]);

  useLayoutEffect(() => {
    void controller.loadAlbums(space);
  }, [controller, space]);

  useLayoutEffect(() => prepareThumbnailRoute(), []);

  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => dispatch({ type: "toast-expired", serial: toast.serial }), toastMs);
    return () => clearTimeout(timer);
  }, [toast]);

  const filtered = useMemo(() => filterByType(state.items, state.filter), [state.items, state.filter]);
  const shown = viewerItem(state);
  const position = shown ? filtered.findIndex((item) => item.id === shown.id) : -1;

  useEffect(() => {
    const item = stateRef.current.items.find((candidate) => candidate.id === viewerId);
    if (item) void controller.loadViewerInfo(item, stateRef.current.space);
  }, [controller, viewerId]);

  const changeSpace = (next: PhotoSpace) => {
    search.reset("");
    dispatch({ type: "space-changed", space: next });
  };
  const changeTab = (tab: PhotosTab) => dispatch({ type: "tab-changed", tab });
  const typeSearch = (text: string) => {
    dispatch({ type: "search-typed", text });
    search.type(text);
  };
  const clearSearch = () => {
    search.reset("");
    dispatch({ type: "search-typed", text: "" });
    dispatch({ type: "search-settled", term: "" });
  };
  const openAlbumView = (album: PhotoAlbum) => {
    search.reset("");
    dispatch({ type: "album-opened", album });
  };
  const refresh = () => {
    const current = stateRef.current;
    void controller.loadFirstPage({ space: current.space, album: current.openAlbum, term: current.searchTerm });
    void controller.loadAlbums(current.space);
  };

  const openItem = useCallback((item: PhotoItem) => dispatch({ type: "viewer-opened", id: item.id }), []);
  const toggleItem = useCallback((item: PhotoItem) => dispatch({ type: "selection-toggled", id: item.id }), []);
  const loadMore = useCallback(() => void controller.loadMore(), [controller]);

  const onSelectionAction = (action: SelectionAction) => {
    const ids = [...stateRef.current.selection];
    switch (action) {
      case "add-to-album":
        dispatch({ type: "add-modal", open: true });
        break;
      case "remove-from-album":
        void controller.removeFromAlbum();
        break;
      case "share":
        void controller.sharePhotos(ids);
        break;
      case "download":
        void controller.downloadPhotos(ids);
        break;
      case "delete":
        void controller.deletePhotos(ids);
        break;
    }
  };

  const albumsChangeable = canChangeAlbums(space);
  const subtitle = openAlbum
    ? openAlbum.name
    : state.total !== null
      ? `${formatCount(state.total)} items on your NAS`
      : state.loading || state.counting
        ? "Counting items…"
        : "Item count unavailable";

  return (
    <div className="photos">
      <header className="photos__header">
        <div className="photos__identity">
          <span className="photos__app-icon">
            <Images size={20} aria-hidden="true" />
          </span>
          <div>
            <h2>Photos</h2>
            <p>{subtitle}</p>
          </div>
        </div>
        <div className="photos__space-switch" role="group" aria-label="Photo space">
          <button type="button" className={space === "personal" ? "active" : ""} onClick={() => changeSpace("personal")}>
            <User size={14} aria-hidden="true" /> Personal
          </button>
          <button type="button" className={space === "shared" ? "active" : ""} onClick={() => changeSpace("shared")}>
            <Users size={14} aria-hidden="true" /> Shared
          </button>
        </div>
        <label className="photos__search">
          <Search size={15} aria-hidden="true" />
          <input
            value={state.searchText}
            placeholder="Search filenames and metadata"
            aria-label="Search photos"
            onChange={(event) => typeSearch(event.target.value)}
          />
          {state.searchText && (
            <button type="button" aria-label="Clear search" onClick={clearSearch}>
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </label>
        <button type="button" className="photos__icon-button" title="Refresh" aria-label="Refresh" onClick={refresh}>
          <RefreshCw size={16} aria-hidden="true" />
        </button>
      </header>

      <nav className="photos__nav" aria-label="Photos view">
        <button type="button" className={state.tab === "timeline" ? "active" : ""} onClick={() => changeTab("timeline")}>
          <LayoutGrid size={14} aria-hidden="true" /> Timeline
        </button>
        <button type="button" className={state.tab === "albums" ? "active" : ""} onClick={() => changeTab("albums")}>
          <Album size={14} aria-hidden="true" /> Albums
        </button>
        <span className="photos__nav-divider" aria-hidden="true" />
        {state.tab === "timeline" &&
          filters.map(([filter, label]) => (
            <button
              key={filter}
              type="button"
              className={`photos__filter${state.filter === filter ? " active" : ""}`}
              onClick={() => dispatch({ type: "filter-changed", filter })}
            >
              {label}
            </button>
          ))}
        <span className="photos__nav-spacer" />
        {state.tab === "albums" && albumsChangeable && (
          <button
            type="button"
            className="btn btn-primary photos__primary-small"
            onClick={() => dispatch({ type: "name-modal", modal: { mode: "create" } })}
          >
            <Plus size={14} aria-hidden="true" /> New album
          </button>
        )}
      </nav>

      {state.selection.size > 0 && (
        <PhotoSelectionBar
          count={state.selection.size}
          actions={selectionActions(space, openAlbum !== null)}
          onClear={() => dispatch({ type: "selection-cleared" })}
          onAction={onSelectionAction}
        />
      )}

      {state.error && (
        <div className="photos__error" role="alert">
          <CircleAlert size={16} aria-hidden="true" />
          <span>{state.error}</span>
          <button type="button" aria-label="Dismiss" onClick={() => dispatch({ type: "error-cleared" })}>
            <X size={14} aria-hidden="true" />
          </button>
        </div>
      )}

      <div className="photos__content">
        {state.tab === "albums" ? (
          <div className="photos__scroll">
            <AlbumsView
              albums={state.albums}
              loading={state.albumsLoading}
              space={space}
              canChange={albumsChangeable}
              onOpen={openAlbumView}
              onCreate={() => dispatch({ type: "name-modal", modal: { mode: "create" } })}
              onRename={(album) => dispatch({ type: "name-modal", modal: { mode: "rename", album } })}
              onDelete={(album) => void controller.deleteAlbum(album)}
            />
          </div>
        ) : (
          <>
            {openAlbum && (
              <div className="photos__album-banner">
                <button type="button" className="btn btn-ghost" onClick={() => dispatch({ type: "album-closed" })}>
                  <ChevronLeft size={15} aria-hidden="true" /> All photos
                </button>
                <FolderOpen size={16} aria-hidden="true" />
                <strong>{openAlbum.name}</strong>
                <span>{openAlbum.itemCount} items</span>
              </div>
            )}
            {state.loading ? (
              <div className="photos__state">
                <LoaderCircle className="photos__spin" size={28} aria-hidden="true" />
                <p>Loading your NAS photo library…</p>
              </div>
            ) : filtered.length === 0 ? (
              <div className="photos__state photos__state--empty">
                <Images size={40} aria-hidden="true" />
                <h3>{searchTerm ? "No matching photos" : openAlbum ? "This album is empty" : "No photos found"}</h3>
                <p>
                  {searchTerm
                    ? "Try a different search term."
                    : "Add photos through Synology Photos and refresh this library."}
                </p>
              </div>
            ) : (
              <PhotoTimeline
                items={filtered}
                space={space}
                passphrase={openAlbum?.passphrase}
                selection={state.selection}
                hasMore={state.hasMore}
                loadingMore={state.loadingMore}
                paused={state.error !== null}
                onOpen={openItem}
                onToggle={toggleItem}
                onLoadMore={loadMore}
              />
            )}
          </>
        )}
      </div>

      {shown && (
        <PhotoViewer
          item={shown}
          space={space}
          passphrase={openAlbum?.passphrase}
          info={state.viewerInfo}
          infoOpen={state.infoOpen}
          hasPrevious={position > 0}
          hasNext={position >= 0 && position < filtered.length - 1}
          onClose={() => dispatch({ type: "viewer-closed" })}
          onPrevious={() => position > 0 && dispatch({ type: "viewer-opened", id: filtered[position - 1].id })}
          onNext={() =>
            position >= 0 &&
            position < filtered.length - 1 &&
            dispatch({ type: "viewer-opened", id: filtered[position + 1].id })
          }
          onToggleInfo={() => dispatch({ type: "info-toggled" })}
          onFavorite={() => void controller.toggleFavorite(shown)}
          onShare={() => void controller.sharePhotos([shown.id])}
          onDownload={() => void controller.downloadPhotos([shown.id])}
          onDelete={() => void controller.deletePhotos([shown.id])}
        />
      )}

      {state.addModalOpen && (
        <AddToAlbumModal
          count={state.selection.size}
          albums={state.albums}
          busy={state.busy}
          onPick={(album) => void controller.addToAlbum(album)}
          onCreate={() => dispatch({ type: "name-modal", modal: { mode: "create" } })}
          onClose={() => dispatch({ type: "add-modal", open: false })}
        />
      )}
      {state.nameModal && (
        <AlbumNameModal
          mode={state.nameModal.mode}
          name={state.nameText}
          busy={state.busy}
          onChange={(text) => dispatch({ type: "name-typed", text })}
          onSubmit={() => void controller.saveAlbumName()}
          onClose={() => dispatch({ type: "name-modal", modal: null })}
        />
      )}
      {state.shareLink && (
        <ShareLinkModal
          shown={state.shareLink}
          onCopy={() => {
            const link = state.shareLink?.link;
            if (link) void controller.copyShownLink(link);
          }}
          onClose={() => dispatch({ type: "share-shown", link: null })}
        />
      )}
      {state.download && (
        <PhotoDownloadProgress download={state.download} onCancel={() => void controller.cancelDownload()} />
      )}
      {toast && (
        <div className="photos__toast" role="status">
          <CircleCheck size={16} aria-hidden="true" />
          <span>{toast.text}</span>
        </div>
      )}
      {state.busy && (
        <div className="photos__busy" aria-label="Working">
          <LoaderCircle className="photos__spin" size={18} aria-hidden="true" />
        </div>
      )}
      {DialogComponent}
    </div>
  );
}
