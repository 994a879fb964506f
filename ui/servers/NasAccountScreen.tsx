import type { ReactNode } from "react";
import { CircleUser, HardDrive, Server, Shield, User, Wifi, type LucideIcon } from "lucide-react";
import { appVersion } from "../frame/appVersion";
import { useConnectionStore } from "./connectionStore";
import "./NasAccountScreen.css";

/** The window shell that hosts this UI, named in the Platform row. */
const shellName = "WebKitGTK";

function orDash(text: string | null | undefined): string {
  return text ? text : "—";
}

function AccountCard({ icon: Icon, title, children }: { icon: LucideIcon; title: string; children: ReactNode }) {
  return (
    <section className="nas-acc-card">
      <h3 className="nas-acc-card__title">
        <Icon size={16} />
        {title}
      </h3>
      <div className="nas-acc-card__body">{children}</div>
    </section>
  );
}

type ValueStyle = "plain" | "mono" | "accent";

function Row({ label, value, style = "plain" }: { label: string; value: ReactNode; style?: ValueStyle }) {
  const modifier = style === "plain" ? "" : ` nas-acc-value--${style}`;
  return (
    <div className="nas-acc-row">
      <span className="nas-acc-label">{label}</span>
      <span className={`nas-acc-value${modifier}`}>{value}</span>
    </div>
  );
}

export function NasAccountScreen() {
  const activeNas = useConnectionStore((s) => s.activeNas);
  const savedCount = useConnectionStore((s) => s.connections.length);

  if (!activeNas) {
    return (
      <div className="nas-account">
        <div className="nas-account__empty">
          <Server size={48} strokeWidth={1} />
          <h2>No NAS Connected</h2>
          <p>Connect to a NAS device to view account details.</p>
        </div>
      </div>
    );
  }

  const online = activeNas.status === "online";
  return (
    <div className="nas-account">
      <header className="nas-account__header">
        <CircleUser size={20} />
        <h1>NAS Account</h1>
      </header>
      <div className="nas-account__grid">
        <AccountCard icon={Wifi} title="Connection">
          <Row
            label="Status"
            value={
              <span className={`nas-acc-badge ${online ? "online" : "offline"}`}>
                {online ? "● Online" : "○ Offline"}
              </span>
            }
          />
          <Row label="Host" value={`${activeNas.host}:${activeNas.port}`} style="mono" />
          <Row label="Protocol" value={(activeNas.protocol || "https").toUpperCase()} />
          <Row label="Device Name" value={activeNas.name} />
        </AccountCard>
        <AccountCard icon={User} title="User">
          <Row label="Username" value={activeNas.username} style="accent" />
          <Row
            label="Role"
            value={
              activeNas.is_admin === true ? (
                <span className="nas-acc-badge admin">
                  <Shield size={11} aria-hidden="true" /> Admin
                </span>
              ) : (
                <span className="nas-acc-badge user">
                  <User size={11} aria-hidden="true" /> User
                </span>
              )
            }
          />
        </AccountCard>
        <AccountCard icon={Server} title="Device">
          <Row label="Model" value={orDash(activeNas.model)} />
          <Row label="DSM Version" value={orDash(activeNas.dsm_version)} />
          <Row label="Serial" value={orDash(activeNas.serial)} style="mono" />
        </AccountCard>
        <AccountCard icon={HardDrive} title="Overview">
          <Row label="Total NAS Devices" value={savedCount} />
          <Row label="App Version" value={appVersion} style="accent" />
          <Row label="Platform" value={`Desktop (${shellName})`} />
        </AccountCard>
      </div>
    </div>
  );
}
