import type { DialogLoginMode, DialogLoginOutcome } from "./connectionStore";
import type { DiscoveredDevice, DiscoveryResult } from "./commands";

// The Add Server dialog's state and every transition of it, as one pure reducer. The dialog
// only carries out what a state asks for: the scan, the login call, the close timer.

export type Step = "discover" | "credentials";
export type LoginStatus = "idle" | "testing" | "connecting" | "success" | "error";

export const connectCloseMs = 500;
export const testCloseMs = 1200;

export interface ScanState {
  scanning: boolean;
  devices: DiscoveredDevice[];
  subnets: string[];
  error: string;
}

export interface CertificateQuestion {
  fingerprint: string;
  /** True when it differs from a certificate the user trusted. */
  changed: boolean;
}

export interface AddServerState {
  step: Step;
  scan: ScanState;
  /** The device picked from the scan; null when the address is typed. */
  selected: DiscoveredDevice | null;
  address: string;
  username: string;
  password: string;
  code: string;
  codeShown: boolean;
  status: LoginStatus;
  message: string;
  /** A certificate the login refused before the password was sent. */
  certificate: CertificateQuestion | null;
  /** The fingerprint the user trusts for this address. */
  trusted: string | null;
  /** The kind of login to repeat once the certificate is trusted. */
  certificateMode: DialogLoginMode;
  /** Set when the dialog is to close by itself after this many milliseconds. */
  closeAfterMs: number | null;
}

export type AddServerAction =
  | { type: "scan-started" }
  | { type: "scan-finished"; result: DiscoveryResult }
  | { type: "scan-failed"; error: string }
  | { type: "choose"; device: DiscoveredDevice | null }
  | { type: "back" }
  | { type: "address"; text: string }
  | { type: "field"; field: "username" | "password" | "code"; value: string }
  | { type: "login-started"; mode: DialogLoginMode }
  | { type: "login-finished"; mode: DialogLoginMode; outcome: DialogLoginOutcome }
  | { type: "trust"; fingerprint: string }
  | { type: "closing" };

export const initialAddServerState: AddServerState = {
  step: "discover",
  scan: { scanning: false, devices: [], subnets: [], error: "" },
  selected: null,
  address: "",
  username: "",
  password: "",
  code: "",
  codeShown: false,
  status: "idle",
  message: "",
  certificate: null,
  trusted: null,
  certificateMode: "connect",
  closeAfterMs: null,
};

export function isBusy(state: Pick<AddServerState, "status">): boolean {
  return state.status === "testing" || state.status === "connecting";
}

/** Whether a Test or Connect may go out now; when not, the state says why. */
export function loginReady(state: AddServerState): boolean {
  return state.address !== "" && state.username !== "" && state.password !== "";
}

/** What a finished login makes of the dialog. */
export function afterLogin(state: AddServerState, mode: DialogLoginMode, outcome: DialogLoginOutcome): AddServerState {
  switch (outcome.kind) {
    case "added":
      return mode === "connect"
        ? { ...state, status: "success", message: "Connected!", closeAfterMs: connectCloseMs }
        : {
            ...state,
            status: "success",
            message: `✓ ${outcome.answer.model || "NAS"} verified`,
            closeAfterMs: testCloseMs,
          };
    case "code-required":
      return { ...state, codeShown: true, status: "idle", message: "" };
    case "certificate":
      return {
        ...state,
        certificate: { fingerprint: outcome.fingerprint, changed: outcome.changed },
        certificateMode: mode,
        status: "idle",
        message: "",
      };
    case "failed":
      return { ...state, status: "error", message: outcome.message };
  }
}

export function addServerReducer(state: AddServerState, action: AddServerAction): AddServerState {
  switch (action.type) {
    case "scan-started":
      return { ...state, scan: { ...state.scan, scanning: true, error: "", devices: [] } };
    case "scan-finished":
      return {
        ...state,
        scan: { scanning: false, error: "", devices: action.result.devices, subnets: action.result.scanned_subnets },
      };
    case "scan-failed":
      return { ...state, scan: { ...state.scan, scanning: false, error: action.error } };
    case "choose":
      return {
        ...forgetTrust({ ...state, address: action.device ? action.device.address : "" }),
        step: "credentials",
        selected: action.device,
        status: "idle",
        message: "",
      };
    case "back":
      return { ...state, step: "discover", status: "idle", message: "", codeShown: false };
    case "address":
      // Trust belongs to the server that showed the certificate.
      return forgetTrust({ ...state, address: action.text });
    case "field":
      return { ...state, [action.field]: action.value };
    case "login-started":
      if (!loginReady(state)) return { ...state, status: "error", message: "Fill all fields" };
      return {
        ...state,
        status: action.mode === "test" ? "testing" : "connecting",
        message: action.mode === "test" ? "Testing..." : "Connecting...",
        certificate: null,
      };
    case "login-finished":
      return afterLogin(state, action.mode, action.outcome);
    case "trust":
      return { ...state, trusted: action.fingerprint };
    case "closing":
      return { ...state, status: "idle", closeAfterMs: null };
  }
}

function forgetTrust(state: AddServerState): AddServerState {
  return { ...state, certificate: null, trusted: null };
}
