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

/** The dialog's text fields, by what they hold. */
export type LoginField = "address" | "username" | "password" | "code";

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
  /** The field to put the focus in after a failed Test or Connect, and which failure asked. */
  focus: { field: LoginField; serial: number } | null;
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
  focus: null,
};

export function isBusy(state: Pick<AddServerState, "status">): boolean {
  return state.status === "testing" || state.status === "connecting";
}

/** Whether a Test or Connect may go out now; when not, the state says why. */
export function loginReady(state: AddServerState): boolean {
  return state.address !== "" && state.username !== "" && state.password !== "";
}

/** The first field a Test or Connect needs that is still empty. */
export function firstEmptyField(state: AddServerState): LoginField | null {
  if (state.address === "" && state.selected === null) return "address";
  if (state.username === "") return "username";
  if (state.password === "") return "password";
  return null;
}

/**
 * Where the user corrects what a login refused: the password for a wrong one, the account
 * for a disabled or refused one, the code for a wrong code, and otherwise the address (when
 * it was typed) for a server that could not be reached.
 */
export function fieldToCorrect(state: AddServerState, code: number | null | undefined): LoginField {
  switch (code) {
    case 400:
      return "password";
    case 401:
    case 402:
      return "username";
    case 404:
      return state.codeShown ? "code" : "password";
    default:
      return state.selected === null ? "address" : "password";
  }
}

function focusOn(state: AddServerState, field: LoginField | null): AddServerState["focus"] {
  return field === null ? state.focus : { field, serial: (state.focus?.serial ?? 0) + 1 };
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
      return {
        ...state,
        status: "error",
        message: outcome.message,
        focus: focusOn(state, fieldToCorrect(state, outcome.code)),
      };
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
      if (!loginReady(state))
        return { ...state, status: "error", message: "Fill all fields", focus: focusOn(state, firstEmptyField(state)) };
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
