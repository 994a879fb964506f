// The connection's commands: login and logout, the local-network scan and the secure store.
import { command, type CommandTypes, type NoArgs } from "../frame/commands";

export interface LoginRequest {
  address: string;
  username: string;
  password: string;
  otp_code: string | null;
  device_id: string | null;
  /** The certificate the user trusted for this server; absent on first use. */
  cert_fingerprint?: string | null;
}

export interface LoginResponse {
  success: boolean;
  error: string | null;
  error_code: number | null;
  host: string | null;
  port: number | null;
  use_https: boolean | null;
  model: string | null;
  dsm_version: string | null;
  serial: string | null;
  hostname: string | null;
  is_admin: boolean | null;
  did: string | null;
  /** On success the pinned certificate; on a refused certificate its fingerprint, to trust. */
  cert_fingerprint: string | null;
}

/** One NAS that answered the local-network scan. */
export interface DiscoveredDevice {
  host: string;
  port: number;
  protocol: "https" | "http";
  /** "{protocol}://{host}:{port}", ready to be used as a login address. */
  address: string;
  name: string;
  model: string | null;
  dsm_version: string | null;
}

export interface DiscoveryResult {
  devices: DiscoveredDevice[];
  /** "a.b.c.0/24" per local private network that was scanned. */
  scanned_subnets: string[];
  elapsed_ms: number;
}

interface StoreEntry {
  userUid: string;
  key: string;
}

export const serverCommands = {
  nas_discover: command<NoArgs, DiscoveryResult>(),
  nas_login: command<{ request: LoginRequest }, LoginResponse>("request"),
  nas_logout: command<NoArgs, null>(),
  secure_save: command<StoreEntry & { data: string }, null>("userUid", "key", "data"),
  secure_load: command<StoreEntry, string | null>("userUid", "key"),
  secure_delete: command<StoreEntry, null>("userUid", "key"),
};

declare module "../frame/commands" {
  interface Commands extends CommandTypes<typeof serverCommands> {}
}
