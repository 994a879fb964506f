import type { FormEvent, RefObject } from "react";
import { CircleCheck, Eye, EyeOff, FlaskConical, Globe, KeyRound, Lock, TriangleAlert, User, Wifi } from "lucide-react";
import { isBusy, type AddServerState, type CertificateQuestion } from "./addServerState";
import { DevicePicture } from "./DevicePicture";
import { Fingerprint } from "./Fingerprint";

export interface CredentialsStepProps {
  state: AddServerState;
  showPassword: boolean;
  onShowPasswordChange: (shown: boolean) => void;
  onAddress: (text: string) => void;
  onField: (field: "username" | "password" | "code", value: string) => void;
  onConnect: () => void;
  onTest: () => void;
  onTrust: (fingerprint: string) => void;
  onCancel: () => void;
  codeInput: RefObject<HTMLInputElement | null>;
}

function CertificateNotice({
  certificate,
  busy,
  onTrust,
}: {
  certificate: CertificateQuestion;
  busy: boolean;
  onTrust: (fingerprint: string) => void;
}) {
  return (
    <div className="nas-certificate" role="alert">
      <div className="nas-certificate__title">
        <TriangleAlert size={14} />
        {certificate.changed ? "Certificate changed" : "Certificate not verified"}
      </div>
      <p className="nas-certificate__text">
        {certificate.changed
          ? "This server now shows a different certificate from the one you trusted. Trust it only if you know why it changed."
          : "This server's certificate could not be verified. Check that its SHA-256 fingerprint matches the one the NAS shows before you trust it."}{" "}
        Your password has not been sent.
      </p>
      <Fingerprint className="nas-certificate__fingerprint" value={certificate.fingerprint} />
      <button type="button" className="btn btn-secondary btn-sm" disabled={busy} onClick={() => onTrust(certificate.fingerprint)}>
        Trust certificate
      </button>
    </div>
  );
}

/** The dialog's second step: the address (unless a found device was picked) and the account. */
export function CredentialsStep({
  state,
  showPassword,
  onShowPasswordChange,
  onAddress,
  onField,
  onConnect,
  onTest,
  onTrust,
  onCancel,
  codeInput,
}: CredentialsStepProps) {
  const { selected, status } = state;
  const busy = isBusy(state);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy) onConnect();
  };

  return (
    <form className="nas-modal__form" onSubmit={submit}>
      {selected ? (
        <div className="nas-credentials__selected">
          <span className="nas-credentials__selected-icon">
            <DevicePicture model={selected.model} size={28} fallback="Synology NAS" />
          </span>
          <span className="nas-credentials__selected-info">
            <strong>{selected.name}</strong>
            <span>
              {selected.model || "Synology NAS"} · {selected.host}:{selected.port}
            </span>
          </span>
          <CircleCheck size={16} />
        </div>
      ) : (
        <div className="input-group">
          <label htmlFor="m-addr">Server Address</label>
          <div className="input-wrapper">
            <Globe className="input-icon" />
            <input
              id="m-addr"
              className="input"
              placeholder="IP, domain, or QuickConnect ID"
              value={state.address}
              autoFocus
              onChange={(event) => onAddress(event.target.value)}
            />
          </div>
          <span className="input-hint">e.g. 192.168.1.100:5001 • nas.example.com • myQCID</span>
        </div>
      )}
      <p className="nas-credentials__hint">
        <Lock size={13} /> Use the DSM account credentials for this server. They are encrypted on this computer.
      </p>
      <div className="input-group">
        <label htmlFor="m-user">Username</label>
        <div className="input-wrapper">
          <User className="input-icon" />
          <input
            id="m-user"
            className="input"
            placeholder="DSM username"
            value={state.username}
            autoFocus={selected !== null}
            onChange={(event) => onField("username", event.target.value)}
          />
        </div>
      </div>
      <div className="input-group">
        <label htmlFor="m-pass">Password</label>
        <div className="input-wrapper">
          <Lock className="input-icon" />
          <input
            id="m-pass"
            className="input"
            type={showPassword ? "text" : "password"}
            placeholder="DSM password"
            value={state.password}
            onChange={(event) => onField("password", event.target.value)}
          />
          <button
            type="button"
            className="input-action"
            aria-label={showPassword ? "Hide password" : "Show password"}
            onClick={() => onShowPasswordChange(!showPassword)}
          >
            {showPassword ? <EyeOff size={16} /> : <Eye size={16} />}
          </button>
        </div>
      </div>
      {state.codeShown && (
        <div className="input-group">
          <label htmlFor="m-otp">2FA Code</label>
          <div className="input-wrapper">
            <KeyRound className="input-icon" />
            <input
              id="m-otp"
              ref={codeInput}
              className="input"
              placeholder="6-digit code"
              maxLength={6}
              inputMode="numeric"
              autoComplete="one-time-code"
              value={state.code}
              onChange={(event) => onField("code", event.target.value)}
            />
          </div>
        </div>
      )}
      {state.certificate && <CertificateNotice certificate={state.certificate} busy={busy} onTrust={onTrust} />}
      {status !== "idle" && (
        <div className={`nas-login__status nas-login__status--${status}`} role="status">
          {busy && <span className="spinner-sm" />}
          {state.message}
        </div>
      )}
      <div className="nas-modal__actions">
        <button type="button" className="btn btn-outline" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="btn btn-secondary" disabled={busy} onClick={onTest}>
          <FlaskConical size={14} />
          {status === "testing" ? "Testing..." : "Test"}
        </button>
        <button type="submit" className="btn btn-primary" disabled={busy}>
          <Wifi size={14} />
          {status === "connecting" ? "Connecting..." : "Connect"}
        </button>
      </div>
    </form>
  );
}
