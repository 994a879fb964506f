// Rules that turn login answers into saved-server records and records back into logins. Kept
// out of the store and the dialog so they can be read and tested as tables.
import type { LoginRequest, LoginResponse } from "./commands";
import type { NasConnection } from "./connectionStore";

export function serverAddress(nas: Pick<NasConnection, "protocol" | "host" | "port">): string {
  return `${nas.protocol}://${nas.host}:${nas.port}`;
}

/** The login of a saved server: its own endpoint and device token, never a one-time code. */
export function savedServerLogin(nas: NasConnection): LoginRequest {
  return {
    address: serverAddress(nas),
    username: nas.username,
    password: nas.password,
    otp_code: null,
    device_id: nas.device_id ?? null,
    ...(nas.cert_fingerprint ? { cert_fingerprint: nas.cert_fingerprint } : {}),
  };
}

/** A login refused before the password was sent, because the certificate is not trusted. */
export function refusedCertificate(answer: LoginResponse): string | null {
  return !answer.success && nonEmptyText(answer.cert_fingerprint) ? answer.cert_fingerprint : null;
}

export function deviceTokenNote(nas: NasConnection): string {
  return nas.device_id ? "with device token" : "no device token";
}

function nonEmptyText(value: string | null | undefined): value is string {
  return typeof value === "string" && value !== "";
}

/**
 * What a successful login teaches about a saved server. Texts the NAS left out keep what was
 * known, so a login that could not read the DSM information does not blank the model.
 */
export function mergeLogin(nas: NasConnection, answer: LoginResponse): NasConnection {
  const merged: NasConnection = {
    ...nas,
    status: "online",
    is_admin: answer.is_admin,
    model: nonEmptyText(answer.model) ? answer.model : nas.model,
    dsm_version: nonEmptyText(answer.dsm_version) ? answer.dsm_version : nas.dsm_version,
  };
  if (nonEmptyText(answer.did)) merged.device_id = answer.did;
  if (nonEmptyText(answer.cert_fingerprint)) merged.cert_fingerprint = answer.cert_fingerprint;
  return merged;
}

/** The name of a newly added server: the NAS's own name, its model, or the typed address. */
export function nameForNewServer(answer: LoginResponse, typedAddress: string): string {
  if (nonEmptyText(answer.hostname)) return answer.hostname;
  if (nonEmptyText(answer.model)) return answer.model;
  const firstPart = typedAddress.split(".")[0];
  return firstPart === "" ? typedAddress : firstPart;
}

export interface TypedLogin {
  address: string;
  username: string;
  password: string;
  code: string;
  /** The fingerprint the user chose to trust after a first login showed it. */
  trustedFingerprint?: string | null;
}

/** The dialog's login: trimmed address and user name, the code only when one was typed. */
export function typedLoginRequest(typed: TypedLogin): LoginRequest {
  return {
    address: typed.address.trim(),
    username: typed.username.trim(),
    password: typed.password,
    otp_code: typed.code === "" ? null : typed.code,
    device_id: null,
    ...(typed.trustedFingerprint ? { cert_fingerprint: typed.trustedFingerprint } : {}),
  };
}

export function recordFromLogin(
  request: LoginRequest,
  answer: LoginResponse,
  now: Date,
): NasConnection {
  const record: NasConnection = {
    id: `nas-${now.getTime()}`,
    name: nameForNewServer(answer, request.address),
    host: answer.host ?? "",
    port: answer.port ?? 0,
    protocol: answer.use_https ? "https" : "http",
    username: request.username,
    password: request.password,
    model: answer.model,
    dsm_version: answer.dsm_version,
    serial: answer.serial,
    status: "online",
    is_admin: answer.is_admin,
    updatedAt: now.toISOString(),
  };
  if (nonEmptyText(answer.did)) record.device_id = answer.did;
  if (nonEmptyText(answer.cert_fingerprint)) record.cert_fingerprint = answer.cert_fingerprint;
  return record;
}
