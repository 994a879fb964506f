import { afterEach, expect, test } from "vitest";
import { useAudioStore } from "../media/audioStore";
import { makeTrack } from "../media/testing/makeTrack";
import { initialConnectionState, useConnectionStore } from "../servers/connectionStore";
import { makeNas } from "./testing/renderFrame";
import { registerStore, resetAllStores, resetNasStores } from "./stores";

afterEach(() => resetAllStores());

test("a NAS store is reset with the NAS, an app store only with everything", () => {
  const log: string[] = [];
  registerStore(() => log.push("nas"));
  registerStore(() => log.push("app"), "app");
  resetNasStores();
  expect(log).toEqual(["nas"]);
  log.length = 0;
  resetAllStores();
  expect(log.sort()).toEqual(["app", "nas"]);
});

test("changing the active NAS clears what the screens read from the last one", () => {
  useConnectionStore.setState({ ...initialConnectionState, activeNas: makeNas({ id: "a" }) });
  useAudioStore.setState({ currentTrack: makeTrack("/music/a.mp3") });
  useConnectionStore.getState().setActiveNas(makeNas({ id: "a", name: "renamed" }));
  expect(useAudioStore.getState().currentTrack).not.toBeNull();
  useConnectionStore.getState().setActiveNas(makeNas({ id: "b" }));
  expect(useAudioStore.getState().currentTrack).toBeNull();
  useAudioStore.setState({ currentTrack: makeTrack("/music/b.mp3") });
  useConnectionStore.getState().setActiveNas(null);
  expect(useAudioStore.getState().currentTrack).toBeNull();
});
