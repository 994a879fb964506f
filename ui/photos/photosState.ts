// Everything the Photos screen shows, and how each event changes it. Replies carry the number
// of the listing they belong to: every first-page load starts a new listing (a space switched,
// an album opened, a search typed on, a refresh), and a reply of an older one is dropped, so
// the screen never mixes two listings and actions always act on what is shown.
import type { PhotoAlbum, PhotoItem } from "./photoRecords";
import type { DsmPhotoEntry, PhotoSpace } from "./photoTypes";
import type { TypeFilter } from "./timelineLayout";

export const pageSize = 72;
export const albumLimit = 500;

export type PhotosTab = "timeline" | "albums";
export type NameModal = null | { mode: "create" } | { mode: "rename"; album: PhotoAlbum };

export interface ShownShareLink {
  link: string;
  /** False when the clipboard refused: the link is then there to be copied by hand. */
  copied: boolean;
}

export interface RunningDownload {
  id: number;
  file: string;
  received: number;
  /** Null when the NAS did not say how long the file is. */
  total: number | null;
  cancelling: boolean;
}

export interface PhotosState {
  space: PhotoSpace;
  tab: PhotosTab;
  filter: TypeFilter;
  items: PhotoItem[];
  albums: PhotoAlbum[];
  openAlbum: PhotoAlbum | null;
  loading: boolean;
  loadingMore: boolean;
  albumsLoading: boolean;
  hasMore: boolean;
  /** The NAS's count of the items listed; null while it is asked for, or when it gave none. */
  total: number | null;
  /** Set while the count is asked for after the first page is shown. */
  counting: boolean;
  error: string | null;
  searchText: string;
  searchTerm: string;
  selection: ReadonlySet<number>;
  viewerId: number | null;
  viewerInfo: DsmPhotoEntry | null;
  infoOpen: boolean;
  busy: boolean;
  toast: { text: string; serial: number } | null;
  /** Counts toasts, so that the timer of an earlier one never removes a later one. */
  toastSerial: number;
  addModalOpen: boolean;
  nameModal: NameModal;
  nameText: string;
  shareLink: ShownShareLink | null;
  /** The download being saved, while it runs. */
  download: RunningDownload | null;
  /** Where the next page starts in the NAS's listing. */
  nextOffset: number;
  listing: number;
  albumsListing: number;
}

export const initialPhotosState: PhotosState = {
  space: "personal",
  tab: "timeline",
  filter: "all",
  items: [],
  albums: [],
  openAlbum: null,
  loading: true,
  loadingMore: false,
  albumsLoading: false,
  hasMore: false,
  total: null,
  counting: false,
  error: null,
  searchText: "",
  searchTerm: "",
  selection: new Set(),
  viewerId: null,
  viewerInfo: null,
  infoOpen: false,
  busy: false,
  toast: null,
  toastSerial: 0,
  addModalOpen: false,
  nameModal: null,
  nameText: "",
  shareLink: null,
  download: null,
  nextOffset: 0,
  listing: 0,
  albumsListing: 0,
};

export type PhotosEvent =
  | { type: "page-started"; listing: number; reset: boolean }
  | {
      type: "page-loaded";
      listing: number;
      reset: boolean;
      offset: number;
      page: PhotoItem[];
      total?: number | null;
      /** The count follows in a count-loaded event. */
      counting?: boolean;
    }
  | { type: "count-loaded"; listing: number; total: number | null; error?: string }
  | { type: "page-failed"; listing: number; reset: boolean; message: string }
  | { type: "space-changed"; space: PhotoSpace }
  | { type: "tab-changed"; tab: PhotosTab }
  | { type: "filter-changed"; filter: TypeFilter }
  | { type: "search-typed"; text: string }
  | { type: "search-settled"; term: string }
  | { type: "album-opened"; album: PhotoAlbum }
  | { type: "album-closed" }
  | { type: "selection-toggled"; id: number }
  | { type: "selection-cleared" }
  | { type: "viewer-opened"; id: number }
  | { type: "viewer-closed" }
  | { type: "viewer-info"; id: number; info: DsmPhotoEntry | null }
  | { type: "info-toggled" }
  | { type: "items-removed"; listing: number; ids: readonly number[] }
  | { type: "rating-set"; listing: number; id: number; rating: number }
  | { type: "albums-started"; listing: number }
  | { type: "albums-loaded"; listing: number; albums: PhotoAlbum[] }
  | { type: "albums-failed"; listing: number; message: string }
  | { type: "album-deleted"; id: number }
  | { type: "busy"; busy: boolean }
  | { type: "download-progress"; download: RunningDownload }
  | { type: "download-ended"; id: number }
  | { type: "toast"; text: string }
  | { type: "toast-expired"; serial: number }
  | { type: "error"; message: string }
  | { type: "error-cleared" }
  | { type: "add-modal"; open: boolean }
  | { type: "name-modal"; modal: NameModal }
  | { type: "name-typed"; text: string }
  | { type: "share-shown"; link: ShownShareLink | null };

const noSelection: ReadonlySet<number> = new Set();

function appendNew(items: readonly PhotoItem[], page: readonly PhotoItem[]): PhotoItem[] {
  const known = new Set(items.map((item) => item.id));
  return [...items, ...page.filter((item) => !known.has(item.id))];
}

export function photosReducer(state: PhotosState, event: PhotosEvent): PhotosState {
  switch (event.type) {
    case "page-started":
      if (event.reset) {
        return {
          ...state,
          listing: event.listing,
          loading: true,
          loadingMore: false,
          error: null,
          nextOffset: 0,
          total: null,
          counting: false,
          selection: noSelection,
        };
      }
      return event.listing === state.listing ? { ...state, loadingMore: true } : state;

    case "page-loaded": {
      if (event.listing !== state.listing) return state;
      return {
        ...state,
        items: event.reset ? event.page : appendNew(state.items, event.page),
        nextOffset: event.offset + event.page.length,
        hasMore: event.page.length === pageSize,
        total: event.total === undefined ? state.total : event.total,
        counting: event.reset ? event.counting === true : state.counting,
        loading: false,
        loadingMore: false,
      };
    }

    case "count-loaded":
      if (event.listing !== state.listing) return state;
      return { ...state, total: event.total, counting: false, error: event.error ?? state.error };

    case "page-failed":
      if (event.listing !== state.listing) return state;
      return {
        ...state,
        error: event.message,
        ...(event.reset ? { items: [], hasMore: false, total: null, counting: false } : {}),
        loading: false,
        loadingMore: false,
      };

    case "space-changed":
      if (event.space === state.space) return state;
      return {
        ...state,
        space: event.space,
        openAlbum: null,
        selection: noSelection,
        searchText: "",
        searchTerm: "",
        viewerId: null,
        viewerInfo: null,
        infoOpen: false,
        albums: [],
        addModalOpen: false,
        nameModal: null,
      };

    case "tab-changed":
      return { ...state, tab: event.tab, ...(event.tab === "albums" ? { openAlbum: null } : {}) };

    case "filter-changed":
      return { ...state, filter: event.filter };

    case "search-typed":
      return { ...state, searchText: event.text, openAlbum: null };

    case "search-settled":
      return { ...state, searchTerm: event.term };

    case "album-opened":
      return { ...state, openAlbum: event.album, searchText: "", searchTerm: "", tab: "timeline" };

    case "album-closed":
      return { ...state, openAlbum: null };

    case "selection-toggled": {
      const selection = new Set(state.selection);
      if (!selection.delete(event.id)) selection.add(event.id);
      return { ...state, selection };
    }

    case "selection-cleared":
      return { ...state, selection: noSelection };

    case "viewer-opened":
      if (event.id === state.viewerId) return state;
      return { ...state, viewerId: event.id, viewerInfo: null, infoOpen: false };

    case "viewer-closed":
      return { ...state, viewerId: null, viewerInfo: null, infoOpen: false };

    case "viewer-info":
      return event.id === state.viewerId ? { ...state, viewerInfo: event.info } : state;

    case "info-toggled":
      return { ...state, infoOpen: !state.infoOpen };

    case "items-removed": {
      if (event.listing !== state.listing) return state;
      const removed = new Set(event.ids);
      const items = state.items.filter((item) => !removed.has(item.id));
      const gone = state.items.length - items.length;
      const viewerGone = state.viewerId !== null && removed.has(state.viewerId);
      return {
        ...state,
        items,
        // The NAS's listing lost them too: the next page starts that much earlier.
        nextOffset: Math.max(0, state.nextOffset - gone),
        total: state.total === null ? null : Math.max(0, state.total - gone),
        selection: noSelection,
        ...(viewerGone ? { viewerId: null, viewerInfo: null, infoOpen: false } : {}),
      };
    }

    case "rating-set":
      if (event.listing !== state.listing) return state;
      return {
        ...state,
        items: state.items.map((item) =>
          item.id === event.id ? { ...item, rating: event.rating } : item,
        ),
      };

    case "albums-started":
      return { ...state, albumsListing: event.listing, albumsLoading: true };

    case "albums-loaded":
      if (event.listing !== state.albumsListing) return state;
      return { ...state, albums: event.albums, albumsLoading: false };

    case "albums-failed":
      if (event.listing !== state.albumsListing) return state;
      return { ...state, albums: [], albumsLoading: false, error: event.message };

    case "album-deleted":
      return { ...state, albums: state.albums.filter((album) => album.id !== event.id) };

    case "busy":
      return { ...state, busy: event.busy };

    case "download-progress":
      return { ...state, download: event.download };

    case "download-ended":
      return state.download?.id === event.id ? { ...state, download: null } : state;

    case "toast": {
      const serial = state.toastSerial + 1;
      return { ...state, toast: { text: event.text, serial }, toastSerial: serial };
    }

    case "toast-expired":
      return state.toast?.serial === event.serial ? { ...state, toast: null } : state;

    case "error":
      return { ...state, error: event.message };

    case "error-cleared":
      return { ...state, error: null };

    case "add-modal":
      return { ...state, addModalOpen: event.open };

    case "name-modal":
      return {
        ...state,
        nameModal: event.modal,
        nameText: event.modal?.mode === "rename" ? event.modal.album.name : "",
        ...(event.modal ? { addModalOpen: false } : {}),
      };

    case "name-typed":
      return { ...state, nameText: event.text };

    case "share-shown":
      return { ...state, shareLink: event.link };
  }
}

// Derived views

export function viewerItem(state: PhotosState): PhotoItem | undefined {
  return state.viewerId === null ? undefined : state.items.find((item) => item.id === state.viewerId);
}
