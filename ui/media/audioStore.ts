import { create } from "zustand";
import { registerStore } from "../frame/stores";

// The track the mini player is playing. Only what the frame reads is here so far; playback
// comes with the media library.

export interface AudioTrack {
  path: string;
  name: string;
}

export interface AudioState {
  currentTrack: AudioTrack | null;
  reset: () => void;
}

export const useAudioStore = create<AudioState>()((set) => ({
  currentTrack: null,
  reset: () => set({ currentTrack: null }),
}));

registerStore(() => useAudioStore.getState().reset());
