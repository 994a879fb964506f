// What the Photos screen does when asked: loading pages and albums, the favourite mark, and the
// actions on chosen items and albums. Plain functions over the state's getter and dispatcher,
// so that the rules (stale replies, offsets after deletion, refusals) are tested without a page.
import type { DialogConfig } from "../frame/dialog/dialogConfig";
import type { PhotoBackend } from "./photoBackend";
import {
  addedToast,
  deleteAlbumQuestion,
  deletedToast,
  deleteQuestion,
  favoriteToast,
  removeQuestion,
  toggledRating,
} from "./photoActions";
import {
  checkPhotoReply,
  replyList,
  toPhotoAlbum,
  toPhotoItem,
  type PhotoAlbum,
  type PhotoItem,
} from "./photoRecords";
import type { DsmPhotoEntry, PhotoItemsRequest, PhotoListData, PhotoReply, PhotoSpace } from "./photoTypes";
import { albumLimit, pageSize, type PhotosEvent, type PhotosState } from "./photosState";
import { passphraseLink, readyShareLink, sharePassphrase } from "./shareLink";

export interface PhotosControllerDeps {
  getState: () => PhotosState;
  dispatch: (event: PhotosEvent) => void;
  backend: PhotoBackend;
  confirm: (config: DialogConfig) => Promise<boolean>;
  /** Puts text on the clipboard; false when the clipboard refused. */
  copyText: (text: string) => Promise<boolean>;
  /** Saves the items to a file the user chooses; the toast to show, or none when cancelled. */
  saveItems: (request: PhotoItemsRequest, filename: string) => Promise<string | null>;
}

/** The listing a first page is asked for. */
export interface PhotoView {
  space: PhotoSpace;
  album: PhotoAlbum | null;
  term: string;
}

export function errorMessage(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return error === undefined || error === null ? "" : String(error);
}

function shared(space: PhotoSpace): boolean {
  return space === "shared";
}

function totalOf(reply: PhotoReply<PhotoListData>, fallback: number): number {
  const count = reply.data?.count ?? reply.data?.total;
  return typeof count === "number" ? count : fallback;
}

export function createPhotosController(deps: PhotosControllerDeps) {
  const { getState, dispatch, backend } = deps;
  let listings = 0;
  let albumListings = 0;
  let moreFor: number | null = null;

  async function fetchPage(
    view: PhotoView,
    offset: number,
  ): Promise<{ page: PhotoItem[]; reply: PhotoReply<PhotoListData> }> {
    const reply = view.term
      ? await backend.search({ keyword: view.term, offset, limit: pageSize, shared: shared(view.space) })
      : await backend.list({
          offset,
          limit: pageSize,
          shared: shared(view.space),
          album_id: view.album?.id ?? null,
          ...(view.album?.passphrase ? { passphrase: view.album.passphrase } : {}),
        });
    checkPhotoReply(reply, view.term ? "Photo search" : "Loading photos");
    return { page: replyList(reply).map(toPhotoItem), reply };
  }

  async function loadFirstPage(view: PhotoView): Promise<void> {
    const listing = ++listings;
    dispatch({ type: "page-started", listing, reset: true });
    try {
      const { page, reply } = await fetchPage(view, 0);
      let total: number;
      if (!view.album && !view.term) {
        const counted = await backend.count(shared(view.space));
        total = counted.success === true ? (counted.data?.count ?? page.length) : page.length;
      } else {
        total = totalOf(reply, page.length);
      }
      dispatch({ type: "page-loaded", listing, reset: true, offset: 0, page, total });
    } catch (error) {
      dispatch({ type: "page-failed", listing, reset: true, message: errorMessage(error) });
    }
  }

  async function loadMore(): Promise<void> {
    const state = getState();
    if (state.loading || state.loadingMore || !state.hasMore || moreFor === state.listing) return;
    const listing = state.listing;
    const offset = state.nextOffset;
    moreFor = listing;
    dispatch({ type: "page-started", listing, reset: false });
    try {
      const view = { space: state.space, album: state.openAlbum, term: state.searchTerm };
      const { page } = await fetchPage(view, offset);
      dispatch({ type: "page-loaded", listing, reset: false, offset, page });
    } catch (error) {
      dispatch({ type: "page-failed", listing, reset: false, message: errorMessage(error) });
    } finally {
      if (moreFor === listing) moreFor = null;
    }
  }

  async function loadAlbums(space: PhotoSpace): Promise<void> {
    const listing = ++albumListings;
    dispatch({ type: "albums-started", listing });
    try {
      const reply = await backend.listAlbums({ offset: 0, limit: albumLimit, shared: shared(space) });
      checkPhotoReply(reply, "Loading albums");
      dispatch({ type: "albums-loaded", listing, albums: replyList(reply).map(toPhotoAlbum) });
    } catch (error) {
      dispatch({ type: "albums-failed", listing, message: errorMessage(error) });
    }
  }

  async function loadViewerInfo(item: PhotoItem, space: PhotoSpace): Promise<void> {
    try {
      const reply = await backend.info({ ids: [item.id], shared: shared(space) });
      const first = replyList<DsmPhotoEntry>(reply)[0];
      dispatch({ type: "viewer-info", id: item.id, info: first ?? null });
    } catch {
      // The panel keeps what the list entry has.
    }
  }

  async function toggleFavorite(item: PhotoItem): Promise<void> {
    const { listing, space } = getState();
    const rating = toggledRating(item.rating);
    dispatch({ type: "rating-set", listing, id: item.id, rating });
    try {
      const reply = await backend.setRating({ id: item.id, rating, shared: shared(space) });
      checkPhotoReply(reply, "Updating favorite");
      dispatch({ type: "toast", text: favoriteToast(rating) });
    } catch (error) {
      dispatch({ type: "rating-set", listing, id: item.id, rating: item.rating });
      dispatch({ type: "error", message: errorMessage(error) });
    }
  }

  // Runs one action with the busy mark; a failure goes to the error banner with `prefix`.
  async function busyWith(prefix: string, action: () => Promise<void>): Promise<void> {
    dispatch({ type: "busy", busy: true });
    try {
      await action();
    } catch (error) {
      dispatch({ type: "error", message: prefix + errorMessage(error) });
    } finally {
      dispatch({ type: "busy", busy: false });
    }
  }

  async function deletePhotos(ids: readonly number[]): Promise<void> {
    if (ids.length === 0) return;
    const { listing, space } = getState();
    if (!(await deps.confirm(deleteQuestion(ids.length)))) return;
    await busyWith("", async () => {
      const reply = await backend.deleteItems({ ids: [...ids], shared: shared(space) });
      checkPhotoReply(reply, "Deleting photos");
      dispatch({ type: "items-removed", listing, ids });
      dispatch({ type: "toast", text: deletedToast(ids.length) });
    });
  }

  async function removeFromAlbum(): Promise<void> {
    const { openAlbum: album, selection, listing, space } = getState();
    const ids = [...selection];
    if (!album || ids.length === 0) return;
    if (!(await deps.confirm(removeQuestion(ids.length, album.name)))) return;
    await busyWith("", async () => {
      const reply = await backend.removeFromAlbum({ album_id: album.id, item_ids: ids });
      checkPhotoReply(reply, "Removing items from album");
      dispatch({ type: "items-removed", listing, ids });
      dispatch({ type: "toast", text: "Items removed from the album." });
      void loadAlbums(space);
    });
  }

  async function addToAlbum(album: PhotoAlbum): Promise<void> {
    const { selection, space } = getState();
    const ids = [...selection];
    if (ids.length === 0) return;
    await busyWith("", async () => {
      const reply = await backend.addToAlbum({ album_id: album.id, item_ids: ids });
      checkPhotoReply(reply, "Adding photos to album");
      dispatch({ type: "selection-cleared" });
      dispatch({ type: "add-modal", open: false });
      dispatch({ type: "toast", text: addedToast(ids.length, album.name) });
      void loadAlbums(space);
    });
  }

  async function saveAlbumName(): Promise<void> {
    const { nameModal, nameText, space } = getState();
    const name = nameText.trim();
    if (!nameModal || name === "") return;
    await busyWith("", async () => {
      if (nameModal.mode === "create") {
        checkPhotoReply(await backend.createAlbum(name), "Creating album");
      } else {
        checkPhotoReply(await backend.renameAlbum({ id: nameModal.album.id, name }), "Renaming album");
      }
      dispatch({ type: "name-modal", modal: null });
      dispatch({ type: "toast", text: nameModal.mode === "create" ? "Album created." : "Album renamed." });
      void loadAlbums(space);
    });
  }

  async function deleteAlbum(album: PhotoAlbum): Promise<void> {
    if (!(await deps.confirm(deleteAlbumQuestion(album.name)))) return;
    await busyWith("", async () => {
      checkPhotoReply(await backend.deleteAlbum(album.id), "Deleting album");
      dispatch({ type: "album-deleted", id: album.id });
      dispatch({ type: "toast", text: "Album deleted." });
    });
  }

  async function sharePhotos(ids: readonly number[]): Promise<void> {
    if (ids.length === 0) return;
    const { space } = getState();
    await busyWith("Could not create a share link: ", async () => {
      const request = { ids: [...ids], shared: shared(space) };
      const reply = await backend.shareLink(request);
      let link = readyShareLink(reply);
      const passphrase = sharePassphrase(reply);
      if (!link && passphrase) {
        link = passphraseLink(await backend.downloadUrl(request), passphrase);
      }
      if (!link) {
        const code = reply?.error?.code;
        throw new Error(
          typeof code === "number"
            ? `the NAS refused (Synology error ${code}).`
            : "the NAS returned no link.",
        );
      }
      await copyShownLink(link);
    });
  }

  async function copyShownLink(link: string): Promise<void> {
    const copied = await deps.copyText(link).catch(() => false);
    dispatch({ type: "share-shown", link: { link, copied } });
    if (copied) dispatch({ type: "toast", text: "Share link copied to the clipboard." });
  }

  async function downloadPhotos(ids: readonly number[]): Promise<void> {
    if (ids.length === 0) return;
    const { space, items } = getState();
    const single = ids.length === 1 ? items.find((item) => item.id === ids[0]) : undefined;
    await busyWith("Could not start download: ", async () => {
      const toast = await deps.saveItems(
        { ids: [...ids], shared: shared(space) },
        single ? single.filename : "photos.zip",
      );
      if (toast) dispatch({ type: "toast", text: toast });
    });
  }

  return {
    loadFirstPage,
    loadMore,
    loadAlbums,
    loadViewerInfo,
    toggleFavorite,
    deletePhotos,
    removeFromAlbum,
    addToAlbum,
    saveAlbumName,
    deleteAlbum,
    sharePhotos,
    copyShownLink,
    downloadPhotos,
  };
}

export type PhotosController = ReturnType<typeof createPhotosController>;
