// Which actions the screen offers and the words it uses for them. Album changes exist in the
// personal space only; the shared space's albums are listed, not changed.
import type { DialogConfig } from "../frame/dialog/dialogConfig";
import type { PhotoSpace } from "./photoTypes";

export type SelectionAction = "add-to-album" | "remove-from-album" | "share" | "download" | "delete";

export function selectionActions(space: PhotoSpace, albumOpen: boolean): SelectionAction[] {
  const actions: SelectionAction[] = [];
  if (space === "personal") {
    actions.push("add-to-album");
    if (albumOpen) actions.push("remove-from-album");
  }
  actions.push("share", "download", "delete");
  return actions;
}

export function canChangeAlbums(space: PhotoSpace): boolean {
  return space === "personal";
}

function items(count: number): string {
  return `item${count === 1 ? "" : "s"}`;
}

export function deleteQuestion(count: number): DialogConfig {
  return {
    title: count === 1 ? "Delete this item?" : `Delete ${count} items?`,
    message: "This permanently removes the selected photo or video from Synology Photos on the NAS.",
    variant: "danger",
    confirmText: "Delete permanently",
  };
}

export function deletedToast(count: number): string {
  return count === 1 ? "Item deleted from the NAS." : `${count} items deleted from the NAS.`;
}

export function removeQuestion(count: number, albumName: string): DialogConfig {
  return {
    title: "Remove from album?",
    message: `Remove ${count} selected ${items(count)} from “${albumName}”? The original files will remain on the NAS.`,
    variant: "warning",
    confirmText: "Remove",
  };
}

export function addedToast(count: number, albumName: string): string {
  return `Added ${count} ${items(count)} to “${albumName}”.`;
}

export function pickerLine(count: number): string {
  return `Choose an album for ${count} selected ${items(count)}.`;
}

export function deleteAlbumQuestion(albumName: string): DialogConfig {
  return {
    title: `Delete “${albumName}”?`,
    message: "The album will be deleted, but its photos and videos will remain in your library.",
    variant: "danger",
    confirmText: "Delete album",
  };
}

export function favoriteToast(rating: number): string {
  return rating > 0 ? "Added to favorites." : "Removed from favorites.";
}

/** The rating a press on the favourite mark sets. */
export function toggledRating(rating: number): number {
  return rating > 0 ? 0 : 1;
}
