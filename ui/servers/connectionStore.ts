import { create } from "zustand";

// The saved servers and the one the UI is connected to. Only the members the frame reads are
// here so far; loading from the secure store, the start-up check and connecting come with the
// server rack.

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
  model: string | null;
  dsm_version: string | null;
  serial: string | null;
  status: NasStatus;
  is_admin: boolean | null;
  updatedAt: string;
}

export interface ConnectionState {
  connections: NasConnection[];
  activeNas: NasConnection | null;
  isConnecting: boolean;
  loadConnections: () => Promise<void>;
  setActiveNas: (nas: NasConnection | null) => void;
}

export const initialConnectionState = {
  connections: [] as NasConnection[],
  activeNas: null as NasConnection | null,
  isConnecting: false,
};

export const useConnectionStore = create<ConnectionState>()((set) => ({
  ...initialConnectionState,
  loadConnections: async () => {},
  setActiveNas: (nas) => set({ activeNas: nas }),
}));
