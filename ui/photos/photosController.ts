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
import type {
  DsmPhotoEntry,
  PhotoDownloadStarted,
  PhotoDownloadStatus,
  PhotoListData,
  PhotoReply,
  PhotoSpace,
} from "./photoTypes";
import { albumLimit, pageSize, type PhotosEvent, type PhotosState } from "./photosState";
import { passphraseLink, readyShareLink, sharePassphrase } from "./shareLink";

export interface PhotosControllerDeps {
  getState: () => PhotosState;
  dispatch: (event: PhotosEvent) => void;
  backend: PhotoBackend;
  confirm: (config: DialogConfig) => Promise<boolean>;
  /** Puts text on the clipboard; false when the clipboard refused. */
  copyText: (text: string) => Promise<boolean>;
  /** Waits between two looks at a running download; a timer unless a test hands in its own. */
  wait?: (ms: number) => Promise<void>;
}

/** How often a running download's progress is asked for. Nothing is asked once it ended. */
export const downloadPollMs = 400;

function waitFor(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** The last part of a local file path, for the message that names the saved file. */
export function fileNameOf(file: string): string {
  const parts = file.split(/[\\/]/);
  return parts[parts.length - 1] || file;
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
      if (view.album || view.term) {
        const total = totalOf(reply, page.length);
        dispatch({ type: "page-loaded", listing, reset: true, offset: 0, page, total });
        return;
      }
      // The page is shown at once; the library's count is a request of its own and follows.
      dispatch({ type: "page-loaded", listing, reset: true, offset: 0, page, total: null, counting: true });
      dispatch({ type: "count-loaded", listing, ...(await libraryCount(view.space)) });
    } catch (error) {
      dispatch({ type: "page-failed", listing, reset: true, message: errorMessage(error) });
    }
  }

  // A count the NAS did not give is shown as unavailable, not as the page's length; a request
  // for it that failed says so too, and neither takes the shown page away.
  async function libraryCount(space: PhotoSpace): Promise<{ total: number | null; error?: string }> {
    try {
      const counted = await backend.count(shared(space));
      const count = counted.success === true ? counted.data?.count : undefined;
      return { total: typeof count === "number" ? count : null };
    } catch (error) {
      return { total: null, error: errorMessage(error) };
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

  // One download at a time: the screen shows its progress until it ends.
  async function downloadPhotos(ids: readonly number[]): Promise<void> {
    if (ids.length === 0 || getState().download) return;
    const { space, items, openAlbum } = getState();
    const single = ids.length === 1 ? items.find((item) => item.id === ids[0]) : undefined;
    let started: PhotoDownloadStarted | null = null;
    await busyWith("Could not start download: ", async () => {
      started = await backend.downloadSave({
        ids: [...ids],
        shared: shared(space),
        ...(openAlbum?.passphrase ? { passphrase: openAlbum.passphrase } : {}),
        name: single ? single.filename : "photos.zip",
      });
    });
    if (started) await followDownload(started);
  }

  async function followDownload({ id, file }: PhotoDownloadStarted): Promise<void> {
    const wait = deps.wait ?? waitFor;
    dispatch({ type: "download-progress", download: { id, file, received: 0, total: null, cancelling: false } });
    for (;;) {
      let status: PhotoDownloadStatus;
      try {
        status = await backend.downloadStatus(id);
      } catch (error) {
        dispatch({ type: "download-ended", id });
        dispatch({ type: "error", message: `Download of ${fileNameOf(file)} failed: ${errorMessage(error)}` });
        return;
      }
      if (status.state === "running") {
        const cancelling = getState().download?.cancelling ?? false;
        dispatch({
          type: "download-progress",
          download: { id, file, received: status.received, total: status.total, cancelling },
        });
        await wait(downloadPollMs);
        continue;
      }
      dispatch({ type: "download-ended", id });
      if (status.state === "done") {
        dispatch({ type: "toast", text: `Saved ${fileNameOf(status.file || file)}.` });
      } else if (status.state === "cancelled") {
        dispatch({ type: "toast", text: "Download cancelled." });
      } else {
        dispatch({
          type: "error",
          message: `Download of ${fileNameOf(file)} failed: ${status.error ?? "the NAS gave no reason."}`,
        });
      }
      return;
    }
  }

  async function cancelDownload(): Promise<void> {
    const running = getState().download;
    if (!running || running.cancelling) return;
    dispatch({ type: "download-progress", download: { ...running, cancelling: true } });
    try {
      await backend.downloadCancel(running.id);
    } catch (error) {
      const now = getState().download;
      if (now?.id === running.id) dispatch({ type: "download-progress", download: { ...now, cancelling: false } });
      dispatch({ type: "error", message: `Could not cancel the download: ${errorMessage(error)}` });
    }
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
    cancelDownload,
  };
}

export type PhotosController = ReturnType<typeof createPhotosController>;
