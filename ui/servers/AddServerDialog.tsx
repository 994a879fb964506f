import { useEffect, useRef, useState, type FormEvent } from "react";
import { createPortal } from "react-dom";
import {
  ArrowLeft,
  ChevronRight,
  CircleCheck,
  Eye,
  EyeOff,
  FlaskConical,
  Globe,
  KeyRound,
  Lock,
  Monitor,
  RefreshCw,
  ScanSearch,
  Server,
  TriangleAlert,
  User,
  Wifi,
  WifiOff,
  X,
} from "lucide-react";
import { invoke, type DiscoveredDevice } from "../frame/commands";
import { AppLogo } from "../frame/AppLogo";
import { findModelPicture } from "../frame/modelPictures";
import { errorText, useConnectionStore, type DialogLoginMode } from "./connectionStore";
import "./AddServerDialog.css";

type Step = "discover" | "credentials";
type LoginStatus = "idle" | "testing" | "connecting" | "success" | "error";

export const connectCloseMs = 500;
export const testCloseMs = 1200;

export interface AddServerDialogProps {
  showPassword: boolean;
  onShowPasswordChange: (shown: boolean) => void;
  onClose: () => void;
}

function DevicePicture({ model, size, fallback }: { model: string | null; size: number; fallback: string }) {
  const picture = findModelPicture(model);
  return picture ? (
    <img src={picture} alt={model || fallback} draggable={false} />
  ) : (
    <Server size={size} strokeWidth={1.4} />
  );
}

/**
 * One opening of the Add Server dialog. The rack mounts a new instance for every opening, and
 * everything that finishes after this instance has gone (a scan, a close timer) is dropped.
 */
export function AddServerDialog({ showPassword, onShowPasswordChange, onClose }: AddServerDialogProps) {
  const loginFromDialog = useConnectionStore((s) => s.loginFromDialog);
  const [step, setStep] = useState<Step>("discover");
  const [devices, setDevices] = useState<DiscoveredDevice[]>([]);
  const [selected, setSelected] = useState<DiscoveredDevice | null>(null);
  const [scanning, setScanning] = useState(false);
  const [scanError, setScanError] = useState("");
  const [subnets, setSubnets] = useState<string[]>([]);
  const [address, setAddress] = useState("");
  const [username, setUsername] = useState("");
  const [password, setPassword] = useState("");
  const [code, setCode] = useState("");
  const [codeShown, setCodeShown] = useState(false);
  const [status, setStatus] = useState<LoginStatus>("idle");
  const [message, setMessage] = useState("");
  // A certificate the login refused before sending the password, and the one the user trusts.
  const [certificate, setCertificate] = useState<{ fingerprint: string; changed: boolean } | null>(null);
  const [trusted, setTrusted] = useState<string | null>(null);
  const [certificateMode, setCertificateMode] = useState<DialogLoginMode>("connect");

  const mounted = useRef(true);
  const latestScan = useRef(0);
  const closeTimer = useRef<number | undefined>(undefined);
  const codeInput = useRef<HTMLInputElement>(null);

  const scan = async () => {
    const serial = ++latestScan.current;
    const current = () => mounted.current && latestScan.current === serial;
    setScanning(true);
    setScanError("");
    setDevices([]);
    try {
      const result = await invoke("nas_discover");
      if (!current()) return;
      setDevices(result.devices);
      setSubnets(result.scanned_subnets);
    } catch (error) {
      if (!current()) return;
      setScanError(errorText(error));
    }
    setScanning(false);
  };

  useEffect(() => {
    mounted.current = true;
    // Started once the dialog is on screen, so it opens at once even when the scan is slow.
    const timer = window.setTimeout(() => void scan(), 0);
    return () => {
      mounted.current = false;
      window.clearTimeout(timer);
      window.clearTimeout(closeTimer.current);
    };
  }, []);

  useEffect(() => {
    if (codeShown) codeInput.current?.focus();
  }, [codeShown]);

  // Trust belongs to the server that showed the certificate.
  const changeAddress = (text: string) => {
    setAddress(text);
    setCertificate(null);
    setTrusted(null);
  };

  const toCredentials = (device: DiscoveredDevice | null) => {
    setSelected(device);
    changeAddress(device ? device.address : "");
    setStep("credentials");
    setStatus("idle");
    setMessage("");
  };

  const backToDevices = () => {
    setStep("discover");
    setStatus("idle");
    setMessage("");
    setCodeShown(false);
  };

  const closeLater = (ms: number) => {
    closeTimer.current = window.setTimeout(() => {
      if (!mounted.current) return;
      setStatus("idle");
      onClose();
    }, ms);
  };

  const login = async (mode: DialogLoginMode, trustedFingerprint: string | null = trusted) => {
    if (!address || !username || !password) {
      setStatus("error");
      setMessage("Fill all fields");
      return;
    }
    setStatus(mode === "test" ? "testing" : "connecting");
    setMessage(mode === "test" ? "Testing..." : "Connecting...");
    setCertificate(null);
    const outcome = await loginFromDialog({ address, username, password, code, trustedFingerprint }, mode);
    if (!mounted.current) return;
    switch (outcome.kind) {
      case "added":
        setStatus("success");
        if (mode === "connect") {
          setMessage("Connected!");
          closeLater(connectCloseMs);
        } else {
          setMessage(`✓ ${outcome.answer.model || "NAS"} verified`);
          closeLater(testCloseMs);
        }
        return;
      case "code-required":
        setCodeShown(true);
        setStatus("idle");
        setMessage("");
        codeInput.current?.focus();
        return;
      case "certificate":
        setCertificate({ fingerprint: outcome.fingerprint, changed: outcome.changed });
        setCertificateMode(mode);
        setStatus("idle");
        setMessage("");
        return;
      case "failed":
        setStatus("error");
        setMessage(outcome.message);
        return;
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (status === "testing" || status === "connecting") return;
    void login("connect");
  };

  const busy = status === "testing" || status === "connecting";

  const intro = (
    <div className="nas-discovery__intro">
      <div className={`nas-discovery__radar${scanning ? " nas-discovery__radar--active" : ""}`}>
        <ScanSearch size={24} />
      </div>
      <div className="nas-discovery__intro-text">
        <h3>{scanning ? "Scanning your local network…" : "Synology devices on this network"}</h3>
        <p>
          {scanning
            ? "Checking the active Wi-Fi and Ethernet subnet. This usually takes a few seconds."
            : subnets.length > 0
              ? `Scanned ${subnets.join(", ")}`
              : "Select a discovered server, or enter an address manually."}
        </p>
      </div>
      <button
        type="button"
        className={`nas-discovery__rescan btn btn-ghost btn-icon${scanning ? " nas-discovery__rescan--spinning" : ""}`}
        title="Scan again"
        disabled={scanning}
        onClick={() => void scan()}
      >
        <RefreshCw size={16} />
      </button>
    </div>
  );

  const results = scanning ? (
    <div className="nas-discovery__scanning">
      <Wifi size={30} className="nas-discovery__pulse" />
      <span>Looking for DSM on ports 5000 and 5001…</span>
    </div>
  ) : scanError ? (
    <div className="nas-discovery__empty nas-discovery__empty--error">
      <WifiOff size={30} />
      <strong>Couldn’t scan this network</strong>
      <span>{scanError}</span>
      <button type="button" className="btn btn-outline btn-sm" onClick={() => void scan()}>
        Try again
      </button>
    </div>
  ) : devices.length > 0 ? (
    devices.map((device) => (
      <button
        key={device.address}
        type="button"
        className="nas-discovery__device"
        onClick={() => toCredentials(device)}
      >
        <span className="nas-discovery__device-image">
          <DevicePicture model={device.model} size={29} fallback="Synology NAS" />
        </span>
        <span className="nas-discovery__device-info">
          <strong>{device.name}</strong>
          <span>{device.model || "Synology DSM server"}</span>
          <code>
            {device.host}:{device.port} · {device.protocol.toUpperCase()}
          </code>
        </span>
        <span className="nas-discovery__verified">
          <CircleCheck size={12} /> Found
        </span>
        <ChevronRight size={16} />
      </button>
    ))
  ) : (
    <div className="nas-discovery__empty">
      <Monitor size={30} />
      <strong>No Synology servers found</strong>
      <span>Check that the NAS and this computer are on the same local network, then scan again.</span>
      <button type="button" className="btn btn-outline btn-sm" onClick={() => void scan()}>
        Scan again
      </button>
    </div>
  );

  const discover = (
    <div className="nas-discovery">
      {intro}
      <div className="nas-discovery__results">{results}</div>
      <div className="nas-discovery__footer">
        <span>Custom port, hostname, QuickConnect, or another subnet?</span>
        <button type="button" className="btn btn-outline btn-sm" onClick={() => toCredentials(null)}>
          <Globe size={14} /> Enter address manually
        </button>
      </div>
    </div>
  );

  const credentials = (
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
              value={address}
              autoFocus
              onChange={(event) => changeAddress(event.target.value)}
            />
          </div>
          <span className="input-hint">e.g. 192.168.1.100:5001 • nas.example.com • myQCID</span>
        </div>
      )}
      <p className="nas-credentials__hint">
        <Lock size={13} /> Use the DSM account credentials for this server. They are encrypted on this
        computer.
      </p>
      <div className="input-group">
        <label htmlFor="m-user">Username</label>
        <div className="input-wrapper">
          <User className="input-icon" />
          <input
            id="m-user"
            className="input"
            placeholder="DSM username"
            value={username}
            autoFocus={selected !== null}
            onChange={(event) => setUsername(event.target.value)}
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
            value={password}
            onChange={(event) => setPassword(event.target.value)}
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
      {codeShown && (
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
              value={code}
              onChange={(event) => setCode(event.target.value)}
            />
          </div>
        </div>
      )}
      {certificate && (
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
          <code className="nas-certificate__fingerprint">{certificate.fingerprint}</code>
          <button
            type="button"
            className="btn btn-secondary btn-sm"
            disabled={busy}
            onClick={() => {
              setTrusted(certificate.fingerprint);
              void login(certificateMode, certificate.fingerprint);
            }}
          >
            Trust certificate
          </button>
        </div>
      )}
      {status !== "idle" && (
        <div className={`nas-login__status nas-login__status--${status}`} role="status">
          {busy && <span className="spinner-sm" />}
          {message}
        </div>
      )}
      <div className="nas-modal__actions">
        <button type="button" className="btn btn-outline" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="btn btn-secondary" disabled={busy} onClick={() => void login("test")}>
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

  return createPortal(
    <div
      className="nas-modal-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div className="nas-modal" role="dialog" aria-modal="true" aria-labelledby="nas-modal-title">
        <div className="nas-modal__header">
          <div className="nas-modal__title-group">
            {step === "credentials" && (
              <button
                type="button"
                className="nas-modal__back btn btn-ghost btn-icon"
                title="Back to discovered devices"
                onClick={backToDevices}
              >
                <ArrowLeft size={16} />
              </button>
            )}
            <AppLogo size={38} className="nas-modal__brand" />
            <div>
              <h2 id="nas-modal-title">{step === "discover" ? "Discover Synology Servers" : "Connect to Server"}</h2>
              <span className="nas-modal__subtitle">
                {step === "discover" ? "Secure local network discovery" : (selected?.name ?? "Manual server connection")}
              </span>
            </div>
          </div>
          <button type="button" className="btn btn-ghost btn-icon" aria-label="Close" onClick={onClose}>
            <X size={16} />
          </button>
        </div>
        {step === "discover" ? discover : credentials}
      </div>
    </div>,
    document.body,
  );
}
