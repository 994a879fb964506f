import { ChevronRight, CircleCheck, Globe, Monitor, RefreshCw, ScanSearch, Wifi, WifiOff } from "lucide-react";
import type { ScanState } from "./addServerState";
import type { DiscoveredDevice } from "./commands";
import { DevicePicture } from "./DevicePicture";

export interface DiscoverStepProps {
  scan: ScanState;
  onRescan: () => void;
  /** A found device, or null for an address typed by hand. */
  onChoose: (device: DiscoveredDevice | null) => void;
}

/** The dialog's first step: what the scan of the local network found. */
export function DiscoverStep({ scan, onRescan, onChoose }: DiscoverStepProps) {
  const { scanning, devices, subnets, error } = scan;

  const results = scanning ? (
    <div className="nas-discovery__scanning">
      <Wifi size={30} className="nas-discovery__pulse" />
      <span>Looking for DSM on ports 5000 and 5001…</span>
    </div>
  ) : error ? (
    <div className="nas-discovery__empty nas-discovery__empty--error">
      <WifiOff size={30} />
      <strong>Couldn’t scan this network</strong>
      <span>{error}</span>
      <button type="button" className="btn btn-outline btn-sm" onClick={onRescan}>
        Try again
      </button>
    </div>
  ) : devices.length > 0 ? (
    devices.map((device) => (
      <button key={device.address} type="button" className="nas-discovery__device" onClick={() => onChoose(device)}>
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
      <button type="button" className="btn btn-outline btn-sm" onClick={onRescan}>
        Scan again
      </button>
    </div>
  );

  return (
    <div className="nas-discovery">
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
          onClick={onRescan}
        >
          <RefreshCw size={16} />
        </button>
      </div>
      <div className="nas-discovery__results">{results}</div>
      <div className="nas-discovery__footer">
        <span>Custom port, hostname, QuickConnect, or another subnet?</span>
        <button type="button" className="btn btn-outline btn-sm" onClick={() => onChoose(null)}>
          <Globe size={14} /> Enter address manually
        </button>
      </div>
    </div>
  );
}
