import { useConnectionStore } from "../servers/connectionStore";

// The media libraries are kept per NAS, under the active NAS's id ("default" without one).

export function activeLibraryId(): string {
  return useConnectionStore.getState().activeNas?.id || "default";
}

export function useActiveLibraryId(): string {
  return useConnectionStore((s) => s.activeNas?.id) || "default";
}
