import { useEffect, useReducer, useRef } from "react";
import { createPortal } from "react-dom";
import { ArrowLeft, X } from "lucide-react";
import { invoke } from "../frame/commands";
import { AppLogo } from "../frame/AppLogo";
import { errorText } from "../frame/errorText";
import { useModalFocus } from "../frame/focus/useModalFocus";
import { addServerReducer, initialAddServerState, loginReady, type LoginField } from "./addServerState";
import { useConnectionStore, type DialogLoginMode } from "./connectionStore";
import { CredentialsStep } from "./CredentialsStep";
import { DiscoverStep } from "./DiscoverStep";
import "./AddServerDialog.css";

export interface AddServerDialogProps {
  showPassword: boolean;
  onShowPasswordChange: (shown: boolean) => void;
  onClose: () => void;
}

const fieldIds: Record<LoginField, string> = {
  address: "m-addr",
  username: "m-user",
  password: "m-pass",
  code: "m-otp",
};

/**
 * One opening of the Add Server dialog. The rack mounts a new instance for every opening, and
 * everything that finishes after this instance has gone (a scan, a close timer) is dropped.
 */
export function AddServerDialog({ showPassword, onShowPasswordChange, onClose }: AddServerDialogProps) {
  const loginFromDialog = useConnectionStore((s) => s.loginFromDialog);
  const [state, dispatch] = useReducer(addServerReducer, initialAddServerState);

  const mounted = useRef(true);
  const latestScan = useRef(0);
  const codeInput = useRef<HTMLInputElement>(null);
  const closeNow = useRef(onClose);
  closeNow.current = onClose;
  const dialogBox = useRef<HTMLDivElement>(null);
  useModalFocus(dialogBox, { onEscape: () => closeNow.current() });

  const scan = async () => {
    const serial = ++latestScan.current;
    const current = () => mounted.current && latestScan.current === serial;
    dispatch({ type: "scan-started" });
    try {
      const result = await invoke("nas_discover");
      if (current()) dispatch({ type: "scan-finished", result });
    } catch (error) {
      if (current()) dispatch({ type: "scan-failed", error: errorText(error) });
    }
  };

  useEffect(() => {
    mounted.current = true;
    // Started once the dialog is on screen, so it opens at once even when the scan is slow.
    const timer = window.setTimeout(() => void scan(), 0);
    return () => {
      mounted.current = false;
      window.clearTimeout(timer);
    };
  }, []);

  useEffect(() => {
    if (state.codeShown) codeInput.current?.focus();
  }, [state.codeShown]);

  useEffect(() => {
    if (state.focus === null) return;
    const field = document.getElementById(fieldIds[state.focus.field]);
    if (field instanceof HTMLInputElement) {
      field.focus();
      field.select();
    }
  }, [state.focus]);

  useEffect(() => {
    if (state.closeAfterMs === null) return;
    const timer = window.setTimeout(() => {
      dispatch({ type: "closing" });
      closeNow.current();
    }, state.closeAfterMs);
    return () => window.clearTimeout(timer);
  }, [state.closeAfterMs]);

  const login = async (mode: DialogLoginMode, trustedFingerprint: string | null = state.trusted) => {
    dispatch({ type: "login-started", mode });
    if (!loginReady(state)) return;
    const { address, username, password, code } = state;
    const outcome = await loginFromDialog({ address, username, password, code, trustedFingerprint }, mode);
    if (!mounted.current) return;
    dispatch({ type: "login-finished", mode, outcome });
    if (outcome.kind === "code-required") codeInput.current?.focus();
  };

  const trust = (fingerprint: string) => {
    dispatch({ type: "trust", fingerprint });
    void login(state.certificateMode, fingerprint);
  };

  const discovering = state.step === "discover";

  return createPortal(
    <div
      className="nas-modal-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div className="nas-modal" ref={dialogBox} role="dialog" aria-modal="true" aria-labelledby="nas-modal-title">
        <div className="nas-modal__header">
          <div className="nas-modal__title-group">
            {!discovering && (
              <button
                type="button"
                className="nas-modal__back btn btn-ghost btn-icon"
                title="Back to discovered devices"
                onClick={() => dispatch({ type: "back" })}
              >
                <ArrowLeft size={16} />
              </button>
            )}
            <AppLogo size={38} className="nas-modal__brand" />
            <div>
              <h2 id="nas-modal-title">{discovering ? "Discover Synology Servers" : "Connect to Server"}</h2>
              <span className="nas-modal__subtitle">
                {discovering ? "Secure local network discovery" : (state.selected?.name ?? "Manual server connection")}
              </span>
            </div>
          </div>
          <button type="button" className="btn btn-ghost btn-icon" aria-label="Close" onClick={onClose}>
            <X size={16} />
          </button>
        </div>
        {discovering ? (
          <DiscoverStep
            scan={state.scan}
            onRescan={() => void scan()}
            onChoose={(device) => dispatch({ type: "choose", device })}
          />
        ) : (
          <CredentialsStep
            state={state}
            showPassword={showPassword}
            onShowPasswordChange={onShowPasswordChange}
            onAddress={(text) => dispatch({ type: "address", text })}
            onField={(field, value) => dispatch({ type: "field", field, value })}
            onConnect={() => void login("connect")}
            onTest={() => void login("test")}
            onTrust={trust}
            onCancel={onClose}
            codeInput={codeInput}
          />
        )}
      </div>
    </div>,
    document.body,
  );
}
