// The one road from the UI to the backend and the window shell. Every call goes through
// `invoke`, so tests can put `mockInvoke` in its place and see each call a screen makes.

/** A NAS reply envelope, passed through by most NAS commands unchanged. */
export interface DsmReply<T = Record<string, unknown>> {
  success: boolean;
  data?: T;
  error?: { code: number; errors?: unknown };
}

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

/** A `request` object whose fields the owning screen's issue pins down. */
type RequestObject = Record<string, unknown>;
type NoArgs = Record<string, never>;

/**
 * Every command the page may call: the 72 of the backend and the shell's own operations.
 * Results typed `unknown` are refined by the screens that read them.
 */
export interface Commands {
  // window shell
  "window:minimize": { args: NoArgs; result: null };
  "window:maximize": { args: NoArgs; result: null };
  "window:unmaximize": { args: NoArgs; result: null };
  "window:toggle_maximize": { args: NoArgs; result: null };
  "window:is_maximized": { args: NoArgs; result: boolean };
  "window:close": { args: NoArgs; result: null };
  "window:start_dragging": { args: NoArgs; result: null };
  "opener:open_url": { args: { url: string }; result: null };

  // connection
  nas_discover: { args: NoArgs; result: DiscoveryResult };
  nas_login: { args: { request: LoginRequest }; result: LoginResponse };
  nas_logout: { args: NoArgs; result: null };
  secure_save: { args: { userUid: string; key: string; data: string }; result: null };
  secure_load: { args: { userUid: string; key: string }; result: string | null };
  secure_delete: { args: { userUid: string; key: string }; result: null };

  // system monitor
  nas_get_logs: { args: { offset?: number; limit?: number; logtype?: string }; result: unknown };
  nas_get_log_status: { args: NoArgs; result: unknown };
  nas_get_latest_logs: { args: NoArgs; result: unknown };
  nas_get_connections: { args: { offset?: number; limit?: number }; result: unknown };
  nas_get_system_info: { args: NoArgs; result: unknown };

  // file manager
  file_list_shares: { args: NoArgs; result: unknown };
  file_list: { args: { request: RequestObject }; result: unknown };
  file_create_folder: { args: { request: RequestObject }; result: unknown };
  file_rename: { args: { request: RequestObject }; result: unknown };
  file_delete: { args: { request: RequestObject }; result: unknown };
  file_download_url: { args: { path: string }; result: string };
  file_copy_move: { args: { request: RequestObject }; result: unknown };
  file_share_link: { args: { path: string }; result: unknown };
  file_get_info: { args: { paths: string[] }; result: unknown };
  file_compress: { args: { request: RequestObject }; result: unknown };

  // media center
  get_proxy_port: { args: NoArgs; result: number };
  media_scan_folder: { args: { folderPath: string }; result: unknown };
  audio_scan_folder: { args: { folderPath: string }; result: unknown };
  media_get_thumbnail_url: { args: { path: string }; result: string };
  media_get_stream_url: { args: { path: string }; result: string };
  media_proxy_stream: { args: { path: string }; result: unknown };
  tmdb_search: { args: { query: string; year?: string | null }; result: unknown };

  // photo library
  photo_list: { args: { request: RequestObject }; result: unknown };
  photo_count: { args: { shared: boolean }; result: unknown };
  photo_search: { args: { request: RequestObject }; result: unknown };
  photo_list_albums: { args: { request: RequestObject }; result: unknown };
  photo_create_album: { args: { name: string }; result: unknown };
  photo_rename_album: { args: { request: RequestObject }; result: unknown };
  photo_delete_album: { args: { id: number }; result: unknown };
  photo_add_to_album: { args: { request: RequestObject }; result: unknown };
  photo_remove_from_album: { args: { request: RequestObject }; result: unknown };
  photo_delete_items: { args: { request: RequestObject }; result: unknown };
  photo_get_info: { args: { request: RequestObject }; result: unknown };
  photo_set_rating: { args: { request: RequestObject }; result: unknown };
  photo_share_link: { args: { request: RequestObject }; result: unknown };
  photo_get_thumbnail: { args: { request: RequestObject }; result: unknown };
  photo_download_url: { args: { request: RequestObject }; result: unknown };

  // user administration
  user_list: { args: NoArgs; result: unknown };
  user_get: { args: { name: string }; result: unknown };
  user_quota: { args: { name: string }; result: unknown };
  user_create: {
    args: { name: string; password: string; email?: string | null; description?: string | null };
    result: unknown;
  };
  user_edit: {
    args: { name: string; email?: string | null; description?: string | null };
    result: unknown;
  };
  user_delete: { args: { name: string }; result: unknown };
  user_set_enabled: { args: { name: string; enabled: boolean }; result: unknown };
  group_list: { args: NoArgs; result: unknown };
  group_member_list: { args: { group: string }; result: unknown };
  share_permissions_by_user: { args: { name: string }; result: unknown };
  share_permission_set: {
    args: { shareName: string; userName: string; perm: string };
    result: unknown;
  };
  share_list: { args: NoArgs; result: unknown };
  app_priv_list: { args: NoArgs; result: unknown };
  app_priv_rules_batch: { args: { appIds: string[] }; result: unknown };
  user_quota_dsm: { args: { name: string }; result: unknown };
  app_priv_set_rule: {
    args: { appId: string; userName: string; action: string };
    result: unknown;
  };
  user_quota_set: {
    args: { userName: string; volume: string; quotaMb: number };
    result: unknown;
  };

  // packages and containers
  package_uninstall: { args: { id: string }; result: unknown };
  package_start: { args: { id: string }; result: unknown };
  package_stop: { args: { id: string }; result: unknown };
  package_list_installed: { args: NoArgs; result: unknown };
  package_list_server: { args: NoArgs; result: unknown };
  package_install: {
    args: { id: string; url: string; volume: string; size: number; checksum: string };
    result: unknown;
  };
  docker_list: { args: NoArgs; result: unknown };
  docker_get_container: { args: { name: string }; result: unknown };
  docker_start: { args: { name: string }; result: unknown };
  docker_stop: { args: { name: string }; result: unknown };
  docker_restart: { args: { name: string }; result: unknown };
  docker_get_resource: { args: NoArgs; result: unknown };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]["args"];
export type CommandResult<K extends CommandName> = Commands[K]["result"];

/** Commands whose arguments are all optional may be called without an argument object. */
type ArgsParameter<K extends CommandName> =
  Record<string, never> extends CommandArgs<K>
    ? [args?: CommandArgs<K>]
    : [args: CommandArgs<K>];

type RawInvoke = (name: string, args?: Record<string, unknown>) => Promise<unknown>;

declare global {
  interface Window {
    orvane?: { invoke: RawInvoke };
  }
}

const bridgeInvoke: RawInvoke = (name, args) => {
  const bridge = window.orvane;
  if (!bridge) {
    return Promise.reject(new Error("The desktop shell is not available"));
  }
  return bridge.invoke(name, args ?? {});
};

let activeInvoke: RawInvoke = bridgeInvoke;

export function invoke<K extends CommandName>(
  name: K,
  ...args: ArgsParameter<K>
): Promise<CommandResult<K>> {
  return activeInvoke(name, args[0] as Record<string, unknown> | undefined) as Promise<
    CommandResult<K>
  >;
}

export type CommandHandlers = {
  [K in CommandName]?: (args: CommandArgs<K>) => CommandResult<K> | Promise<CommandResult<K>>;
};

export interface RecordedCall {
  name: CommandName;
  args: Record<string, unknown>;
}

export interface InvokeMock {
  /** Every call made while the mock was in place, in order. */
  calls: RecordedCall[];
  /** Puts the real bridge back. */
  restore: () => void;
}

/**
 * Replaces the bridge for a test. A call of a command the test did not provide throws at once,
 * so an unexpected backend call fails the test instead of hanging it.
 */
export function mockInvoke(handlers: CommandHandlers): InvokeMock {
  const calls: RecordedCall[] = [];
  activeInvoke = (name, args) => {
    const handler = handlers[name as CommandName] as
      | ((a: Record<string, unknown>) => unknown)
      | undefined;
    if (!handler) {
      throw new Error(`mockInvoke: unexpected command ${name}`);
    }
    const given = args ?? {};
    calls.push({ name: name as CommandName, args: given });
    try {
      return Promise.resolve(handler(given));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  return {
    calls,
    restore: () => {
      activeInvoke = bridgeInvoke;
    },
  };
}
