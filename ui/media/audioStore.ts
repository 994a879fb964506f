import { create } from "zustand";

// The track the mini player is playing. Only what the frame reads is here so far; playback
// comes with the media library.

export interface AudioTrack {
  path: string;
  name: string;
}

export interface AudioState {
  currentTrack: AudioTrack | null;
}

export const useAudioStore = create<AudioState>()(() => ({
  currentTrack: null,
}));
