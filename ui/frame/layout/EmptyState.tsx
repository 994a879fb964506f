import { AppLogo } from "../AppLogo";

const capabilities = ["LAN DISCOVERY", "ENCRYPTED ACCESS", "LIVE TELEMETRY"];

export function EmptyState() {
  return (
    <div className="app-layout__empty">
      <div className="app-layout__empty-logo-wrap">
        <span className="app-layout__empty-pulse" aria-hidden="true" />
        <AppLogo size={104} className="app-layout__empty-logo" />
      </div>
      <div className="app-layout__eyebrow">MULTI-SERVER CONTROL PLANE</div>
      <h2>Select a Synology Server</h2>
      <p>Choose a server from the rack or open Add Server to discover one on your network.</p>
      <div className="app-layout__capabilities">
        {capabilities.map((label) => (
          <span key={label}>{label}</span>
        ))}
      </div>
    </div>
  );
}
