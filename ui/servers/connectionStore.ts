import { create } from "zustand";
import { invoke, listenToOutcomes } from "../frame/commands";
import { errorText } from "../frame/errorText";
import { notify } from "../frame/notices/noticeStore";
import { registerStore, resetNasStores } from "../frame/stores";
import { whenShown } from "../frame/visibility/pageVisibility";
import type { LoginResponse } from "./commands";
import {
  olderStorageKey,
  parseSavedList,
  serializeList,
  storeEntry,
  storeUserId,
} from "./savedList";
import {
  deviceTokenNote,
  mergeLogin,
  recordFromLogin,
  refusedCertificate,
  savedServerLogin,
  serverAddress,
  typedLoginRequest,
  type TypedLogin,
} from "./serverRecord";
import { connectFailureText, reportFromCall, type ServerReport } from "./activeServerState";
import { runSessionJob } from "./sessionQueue";

// The saved servers, the one the UI is connected to, and every login and logout the UI sends.

export type NasStatus = "offline" | "connecting" | "online";

export interface NasConnection {
  id: string;
  name: string;
  host: string;
  port: number;
  protocol: "https" | "http";
  username: string;
  password: string;
  device_id?: string;
  /** The certificate the user trusted; absent for plain http, a verified one, or older records. */
  cert_fingerprint?: string;
  model: string | null;
  dsm_version: string | null;
  serial: string | null;
  status: NasStatus;
  is_admin: boolean | null;
  updatedAt: string;
}

/**
 * Whether the saved list is known. Until it is, nothing may be saved: a save writes the whole
 * list, and writing it while the stored one is unread (or unreadable) would destroy it.
 */
export type ListState = "pending" | "loaded" | "unreadable";

export type DialogLoginMode = "test" | "connect";

export type DialogLoginOutcome =
  | { kind: "added"; record: NasConnection; answer: LoginResponse }
  | { kind: "code-required" }
  | { kind: "certificate"; fingerprint: string; changed: boolean }
  | { kind: "failed"; message: string; /** The NAS's error code, when it gave one. */ code?: number | null };

/** A saved server whose certificate was refused: nothing but the handshake reached it. */
export interface CertificateAlert {
  id: string;
  name: string;
  fingerprint: string;
  /** True when it differs from the trusted one, false when none was trusted yet. */
  changed: boolean;
}

export interface ConnectionState {
  connections: NasConnection[];
  activeNas: NasConnection | null;
  isConnecting: boolean;
  listState: ListState;
  /** Why the saved list could not be read, while it could not. */
  loadError: string | null;
  /** Set once the user connects; from then on the start-up check leaves the backend alone. */
  sessionClaimed: boolean;
  certificateAlert: CertificateAlert | null;
  /** Why the active server shows offline while it stays active: its requests got no answer. */
  activeTrouble: string | null;
  /** Why the last connect from a card failed, shown on that card until the next one. */
  connectFailure: { id: string; reason: string } | null;
  /** What a request of a screen found out about the active server. */
  noteActiveServer: (report: ServerReport) => void;
  loadConnections: () => Promise<void>;
  checkAllConnections: () => Promise<void>;
  connectToNas: (id: string) => Promise<boolean>;
  /** False when the change was refused because the saved list is not known. */
  addConnection: (nas: NasConnection) => boolean;
  removeConnection: (id: string) => boolean;
  setActiveNas: (nas: NasConnection | null) => void;
  /** Gives up an unreadable saved list: the next change saves a new one in its place. */
  startNewList: () => void;
  /** The Add Server dialog's Test and Connect. */
  loginFromDialog: (typed: TypedLogin, mode: DialogLoginMode) => Promise<DialogLoginOutcome>;
  /** Saves the fingerprint as the server's trusted certificate and connects with it. */
  trustCertificate: (id: string, fingerprint: string) => Promise<boolean>;
  dismissCertificateAlert: () => void;
  /** Back to the state at start: nothing loaded, nothing active. */
  reset: () => void;
}

export const initialConnectionState = {
  connections: [] as NasConnection[],
  activeNas: null as NasConnection | null,
  isConnecting: false,
  listState: "pending" as ListState,
  loadError: null as string | null,
  sessionClaimed: false,
  certificateAlert: null as CertificateAlert | null,
  activeTrouble: null as string | null,
  connectFailure: null as { id: string; reason: string } | null,
};

export const checkDelayMs = 500;
const twoStepRequired = "2FA_REQUIRED";

/** Why a change of the list is refused, or null when it is allowed. */
export function listLockedReason(state: Pick<ConnectionState, "listState">): string | null {
  switch (state.listState) {
    case "loaded":
      return null;
    case "pending":
      return "Saved servers are still loading. Try again in a moment.";
    case "unreadable":
      return "Saved servers could not be read. Retry, or start a new list, before adding a server.";
  }
}

function saveList(list: readonly NasConnection[]): void {
  const data = serializeList(list);
  void (async () => {
    try {
      await invoke("secure_save", { userUid: storeUserId, key: storeEntry, data });
    } catch (error) {
      console.warn("Failed to save encrypted:", error);
    }
  })();
}

/** The list an earlier version kept in local storage, moved into the secure store. */
async function moveOlderList(): Promise<NasConnection[]> {
  const text = window.localStorage.getItem(olderStorageKey);
  if (!text) return [];
  const list = parseSavedList(text);
  try {
    await invoke("secure_save", { userUid: storeUserId, key: storeEntry, data: serializeList(list) });
    window.localStorage.removeItem(olderStorageKey);
  } catch (error) {
    // The key stays, so the list is not lost if it never reaches the secure store.
    console.warn("Failed to save encrypted:", error);
  }
  return list;
}

async function logoutQuietly(): Promise<void> {
  try {
    await invoke("nas_logout");
  } catch {
    // The session is gone or going either way.
  }
}

export const useConnectionStore = create<ConnectionState>()((set, get) => {
  const withStatus = (id: string, status: NasStatus) =>
    get().connections.map((nas) => (nas.id === id ? { ...nas, status } : nas));

  const setStatus = (id: string, status: NasStatus) => set({ connections: withStatus(id, status) });

  /** Puts what a login learnt into the record that has this id now, and saves. */
  const mergeIntoList = (id: string, answer: LoginResponse): NasConnection | null => {
    const current = get().connections.find((nas) => nas.id === id);
    if (!current) return null;
    const merged = mergeLogin(current, answer);
    const list = get().connections.map((nas) => (nas.id === id ? merged : nas));
    set({ connections: list });
    if (get().listState === "loaded") saveList(list);
    return merged;
  };

  /** True when the login was refused for the certificate; the user is then asked about it. */
  const noteRefusedCertificate = (nas: NasConnection, answer: LoginResponse): boolean => {
    const fingerprint = refusedCertificate(answer);
    if (!fingerprint) return false;
    console.warn(`[Orvane] ❌ ${nas.name}: certificate not trusted:`, fingerprint);
    set({ certificateAlert: { id: nas.id, name: nas.name, fingerprint, changed: Boolean(nas.cert_fingerprint) } });
    return true;
  };

  const mayTouchBackendForCheck = () => {
    const { sessionClaimed, activeNas, isConnecting } = get();
    return !sessionClaimed && activeNas === null && !isConnecting;
  };

  const checkOne = async (nas: NasConnection): Promise<"checked" | "stopped"> => {
    let outcome: "checked" | "stopped" = "checked";
    await runSessionJob(async () => {
      if (!mayTouchBackendForCheck()) {
        outcome = "stopped";
        return;
      }
      setStatus(nas.id, "connecting");
      console.log(`[Orvane] Checking ${nas.name} (${serverAddress(nas)})...`, deviceTokenNote(nas));
      try {
        const answer = await invoke("nas_login", { request: savedServerLogin(nas) });
        if (answer.success) {
          console.log(`[Orvane] ✅ ${nas.name} is ONLINE (admin: ${answer.is_admin})`);
          mergeIntoList(nas.id, answer);
          await logoutQuietly();
        } else if (noteRefusedCertificate(nas, answer)) {
          setStatus(nas.id, "offline");
        } else {
          console.warn(`[Orvane] ❌ ${nas.name} login failed:`, answer.error, `(code: ${answer.error_code})`);
          setStatus(nas.id, "offline");
        }
      } catch (error) {
        console.warn(`[Orvane] ❌ ${nas.name} connection error:`, error);
        setStatus(nas.id, "offline");
      }
    });
    return outcome;
  };

  /**
   * After a Test replaced the backend's session, puts the active server's session back, or
   * ends the tested one when there is no active server. A server that cannot be logged in
   * again stops being active: the UI must not show it while the backend holds another's.
   */
  const restoreAfterTest = async () => {
    const active = get().activeNas;
    if (!active) {
      await logoutQuietly();
      return;
    }
    const saved = get().connections.find((nas) => nas.id === active.id) ?? active;
    try {
      const answer = await invoke("nas_login", { request: savedServerLogin(saved) });
      if (answer.success) return;
      console.warn(`[Orvane] ❌ Reconnect to ${saved.name} failed:`, answer.error, `(code: ${answer.error_code})`);
    } catch (error) {
      console.warn(`[Orvane] ❌ Reconnect to ${saved.name} failed:`, error);
    }
    await logoutQuietly();
    if (get().activeNas?.id === active.id) set({ activeNas: null });
    setStatus(active.id, "offline");
  };

  return {
    ...initialConnectionState,

    noteActiveServer: (report) => {
      const { activeNas, activeTrouble, isConnecting } = get();
      // While a connect runs, the card's own status is the connect's to set.
      if (!activeNas || isConnecting) return;
      const status: NasStatus = report.answered ? "online" : "offline";
      const trouble = report.answered ? null : report.reason;
      if (activeNas.status === status && activeTrouble === trouble) return;
      set({
        activeNas: { ...activeNas, status },
        activeTrouble: trouble,
        connections: withStatus(activeNas.id, status),
      });
    },

    loadConnections: async () => {
      set({ listState: "pending", loadError: null });
      let list: NasConnection[];
      try {
        const stored = await invoke("secure_load", { userUid: storeUserId, key: storeEntry });
        list = typeof stored === "string" && stored !== "" ? parseSavedList(stored) : await moveOlderList();
      } catch (error) {
        console.warn("Failed to load connections:", error);
        set({ listState: "unreadable", loadError: errorText(error) || "Unknown error" });
        return;
      }
      set({ connections: list, listState: "loaded", loadError: null });
      window.setTimeout(() => void get().checkAllConnections(), checkDelayMs);
    },

    checkAllConnections: async () => {
      const snapshot = get().connections;
      console.log(`[Orvane] Auto-checking ${snapshot.length} NAS connection(s)...`);
      for (const nas of snapshot) {
        // A hidden window checks nothing: each server waits until the window is shown.
        await whenShown();
        if (!nas.host || !nas.password) {
          console.log(`[Orvane] Skipping ${nas.name}: no host or password stored`);
          continue;
        }
        if ((await checkOne(nas)) === "stopped") {
          console.log("[Orvane] Auto-check stopped: a server is being connected.");
          break;
        }
      }
      console.log("[Orvane] Auto-check complete.");
    },

    connectToNas: async (id) => {
      const nas = get().connections.find((candidate) => candidate.id === id);
      if (!nas) return false;
      if (!nas.password) {
        console.warn(`[Orvane] Cannot connect to ${nas.name}: no password stored. Delete and re-add.`);
        return false;
      }
      console.log(`[Orvane] Connecting to ${nas.name}...`, deviceTokenNote(nas));
      set({
        isConnecting: true,
        sessionClaimed: true,
        connections: withStatus(id, "connecting"),
        connectFailure: null,
      });
      let connected = false;
      await runSessionJob(async () => {
        let reason: string | null;
        try {
          const answer = await invoke("nas_login", { request: savedServerLogin(nas) });
          if (answer.success) {
            console.log(`[Orvane] ✅ Connected to ${nas.name} (admin: ${answer.is_admin})`);
            const merged = mergeIntoList(id, answer) ?? mergeLogin(nas, answer);
            set({ activeNas: merged, isConnecting: false, activeTrouble: null });
            connected = true;
            return;
          }
          // A refused certificate has a notice of its own, with the choice to trust it.
          if (noteRefusedCertificate(nas, answer)) reason = null;
          else {
            console.warn(`[Orvane] ❌ Connect to ${nas.name} failed:`, answer.error, `(code: ${answer.error_code})`);
            reason = connectFailureText(answer.error);
          }
        } catch (error) {
          reason = connectFailureText(errorText(error));
        }
        set({
          isConnecting: false,
          connections: withStatus(id, "offline"),
          connectFailure: reason === null ? null : { id, reason },
        });
        if (reason !== null) notify({ kind: "error", text: `Couldn't connect to ${nas.name}: ${reason}` });
      });
      return connected;
    },

    addConnection: (nas) => {
      const refused = listLockedReason(get());
      if (refused) {
        console.warn("[Orvane] Server not saved:", refused);
        return false;
      }
      const copy = { ...nas, updatedAt: new Date().toISOString() };
      const list = [...get().connections.filter((other) => other.id !== nas.id), copy];
      saveList(list);
      set({ connections: list });
      return true;
    },

    removeConnection: (id) => {
      const refused = listLockedReason(get());
      if (refused) {
        console.warn("[Orvane] Server not removed:", refused);
        return false;
      }
      const list = get().connections.filter((nas) => nas.id !== id);
      saveList(list);
      set({ connections: list, ...(get().activeNas?.id === id ? { activeNas: null } : {}) });
      return true;
    },

    setActiveNas: (nas) => set({ activeNas: nas, activeTrouble: null }),

    reset: () => set({ ...initialConnectionState }),

    trustCertificate: async (id, fingerprint) => {
      const nas = get().connections.find((candidate) => candidate.id === id);
      if (get().certificateAlert?.id === id) set({ certificateAlert: null });
      if (!nas) return false;
      const list = get().connections.map((other) =>
        other.id === id ? { ...other, cert_fingerprint: fingerprint } : other,
      );
      set({ connections: list });
      if (get().listState === "loaded") saveList(list);
      return get().connectToNas(id);
    },

    dismissCertificateAlert: () => set({ certificateAlert: null }),

    startNewList: () => {
      if (get().listState !== "unreadable") return;
      set({ listState: "loaded", loadError: null, connections: [] });
    },

    loginFromDialog: (typed, mode) =>
      new Promise<DialogLoginOutcome>((resolve) => {
        const refused = listLockedReason(get());
        if (refused) {
          resolve({ kind: "failed", message: refused });
          return;
        }
        const request = typedLoginRequest(typed);
        if (mode === "connect") set({ sessionClaimed: true });
        void runSessionJob(async () => {
          let answer: LoginResponse;
          try {
            answer = await invoke("nas_login", { request });
          } catch (error) {
            resolve({ kind: "failed", message: errorText(error) || "Failed" });
            return;
          }
          const fingerprint = refusedCertificate(answer);
          if (fingerprint) {
            resolve({ kind: "certificate", fingerprint, changed: Boolean(typed.trustedFingerprint) });
            return;
          }
          if (!answer.success) {
            resolve(
              answer.error === twoStepRequired
                ? { kind: "code-required" }
                : { kind: "failed", message: answer.error || "Failed", code: answer.error_code },
            );
            return;
          }
          const record = recordFromLogin(request, answer, new Date());
          get().addConnection(record);
          if (mode === "connect") {
            set({ activeNas: get().connections.find((nas) => nas.id === record.id) ?? record });
            resolve({ kind: "added", record, answer });
            return;
          }
          // The dialog shows its result at once; the session is put right behind its back.
          resolve({ kind: "added", record, answer });
          await restoreAfterTest();
        });
      }),
  };
});

registerStore(() => useConnectionStore.getState().reset(), "app");

// Whatever the screens read belongs to the NAS that was active.
useConnectionStore.subscribe((state, previous) => {
  if (state.activeNas?.id === previous.activeNas?.id) return;
  if (state.activeTrouble !== null) useConnectionStore.setState({ activeTrouble: null });
  resetNasStores();
});

// Every screen's requests tell whether the active server answers.
listenToOutcomes((name, outcome) => {
  const report = reportFromCall(name, outcome);
  if (report) useConnectionStore.getState().noteActiveServer(report);
});
