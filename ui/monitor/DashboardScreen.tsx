import {
  Bell,
  CircleCheckBig,
  Cpu,
  HardDrive,
  MemoryStick,
  RefreshCw,
  Search,
  Server,
  Shield,
  TriangleAlert,
  Wifi,
} from "lucide-react";
import { useEffect, type ReactNode } from "react";
import { findModelPicture } from "../frame/modelPictures";
import { useConnectionStore } from "../servers/connectionStore";
import {
  barHeights,
  diskSummaries,
  fileSystemLabel,
  formatCapacity,
  identity,
  installedPackages,
  isDiskHealthy,
  isPackageRunning,
  packageKey,
  packageName,
  packageVersion,
  packagesShown,
  ringDash,
  storageTotals,
  volumeFillClass,
  volumeSummaries,
} from "./dashboardFigures";
import { cpuAvailable, emptyListText, memoryAvailable, networkAvailable } from "./dashboardAvailability";
import { healthBadge, reading, statusBadge, unreadNotice, type Badge } from "./dashboardStatus";
import { useSystemInfo } from "./useSystemInfo";
import "./Dashboard.css";

function MetricCard({
  title,
  icon,
  tone,
  span = 1,
  aside,
  children,
}: {
  title: string;
  icon?: ReactNode;
  tone?: "green" | "amber" | "blue";
  span?: 1 | 2 | 3;
  aside?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className={`metric-card metric-card--span-${span}`} aria-label={title}>
      <header className="metric-card__header">
        {icon && <span className={`metric-card__icon metric-card__icon--${tone}`}>{icon}</span>}
        <h3 className="metric-card__title">{title}</h3>
        {aside}
      </header>
      {children}
    </section>
  );
}

function BadgeView({ badge }: { badge: Badge }) {
  return <span className={`dashboard__badge dashboard__badge--${badge.tone}`}>{badge.label}</span>;
}

/** A ring gauge; without a value it draws the empty track, a dash and why. */
function Gauge({ value, label, colour }: { value: number | null; label: string; colour: string }) {
  return (
    <div className="gauge">
      <svg width="110" height="110" viewBox="0 0 110 110" aria-hidden="true">
        <circle cx="55" cy="55" r="48" fill="none" stroke="var(--color-surface-3)" strokeWidth="6" />
        {value !== null && (
          <circle
            cx="55"
            cy="55"
            r="48"
            fill="none"
            stroke={colour}
            strokeWidth="6"
            strokeLinecap="round"
            strokeDasharray={ringDash(value, 301.6)}
            transform="rotate(-90 55 55)"
          />
        )}
      </svg>
      <div className="gauge__text">
        <span className="gauge__value" style={value === null ? undefined : { color: colour }}>
          {value === null ? "—" : `${value}%`}
        </span>
        <span className={`gauge__label${value === null ? " gauge__label--reason" : ""}`} title={label}>
          {label}
        </span>
      </div>
    </div>
  );
}

function Row({ label, children, full }: { label: string; children: ReactNode; full?: string }) {
  return (
    <div className="device-info__row">
      <span className="device-info__label">{label}</span>
      <span className="device-info__value" title={full}>
        {children}
      </span>
    </div>
  );
}

export function DashboardScreen() {
  const activeNas = useConnectionStore((s) => s.activeNas);
  const noteActiveServer = useConnectionStore((s) => s.noteActiveServer);
  const { info, loading, error, overdue, history, refresh } = useSystemInfo();

  const state = reading({ info, error, overdue, loading });
  // What the Dashboard finds out is the active server's state everywhere (footer, rack card).
  useEffect(() => {
    if (state === "read") noteActiveServer({ answered: true });
    else if (state === "unread") noteActiveServer({ answered: false, reason: error ?? unreadNotice });
  }, [state, error, noteActiveServer]);

  const context = { loading, isAdmin: activeNas?.is_admin ?? null };
  const who = identity(info, activeNas);
  const picture = findModelPicture(who.model);
  const health = healthBadge(state, info, who.temperature, context);
  const cpu = cpuAvailable(info, context);
  const memory = memoryAvailable(info, context);
  const net = networkAvailable(info, context);
  const volumes = volumeSummaries(info);
  const totals = storageTotals(volumes);
  const disks = diskSummaries(info);
  const fsLabel = fileSystemLabel(volumes);
  const packages = installedPackages(info).slice(0, packagesShown);
  const hostLabel = who.hostname || who.model;

  return (
    <div className="dashboard">
      <div className="dashboard__topbar">
        <h2 className="dashboard__heading">Dashboard</h2>
        <select className="dashboard__nas-select" aria-label="NAS" title={hostLabel}>
          <option>{hostLabel}</option>
        </select>
        <Search size={16} className="dashboard__topbar-icon" aria-hidden="true" />
        <Bell size={16} className="dashboard__topbar-icon" aria-hidden="true" />
        <div className="dashboard__spacer" />
        <button type="button" className="btn btn-ghost btn-icon" title="Refresh" onClick={refresh}>
          <RefreshCw size={14} className={loading ? "dashboard__spin" : undefined} />
        </button>
      </div>

      {error !== null && (
        <div className="nas-login__status nas-login__status--error dashboard__banner" role="alert">
          {error}
        </div>
      )}
      {state === "unread" && (
        <div className="nas-login__status nas-login__status--error dashboard__banner" role="status">
          {unreadNotice}
        </div>
      )}

      <div className="dashboard__grid">
        <section className="metric-card metric-card--span-2 hero-card" aria-label="NAS">
          <div className="hero-card__picture">
            {picture ? <img src={picture} alt={who.model} /> : <Server size={64} />}
          </div>
          <div className="hero-card__text">
            <h3 className="hero-card__name" title={`Synology ${who.model}`}>
              Synology {who.model}
            </h3>
            <span className={`hero-card__badge${health.tone === "warn" ? " hero-card__badge--warn" : ""}`}>
              <Shield size={12} />
              {health.label}
            </span>
            {health.reason && <span className="hero-card__reason">— {health.reason}</span>}
          </div>
        </section>

        <MetricCard title="DEVICE INFO" icon={<Server size={14} />} tone="blue">
          <Row label="DSM VERSION" full={who.dsmVersion}>
            {who.dsmVersion}
          </Row>
          <Row label="UPTIME">{who.uptime || "—"}</Row>
          <Row label="LAN IP" full={activeNas?.host || undefined}>
            {activeNas?.host || "—"}
          </Row>
          <Row label="SERIAL" full={who.serial || undefined}>
            {who.serial || "—"}
          </Row>
          <Row label="TEMPERATURE">{who.temperature > 0 ? `${who.temperature}°C` : "—"}</Row>
          <Row label="STATUS">
            <BadgeView badge={statusBadge(state, activeNas?.status)} />
          </Row>
        </MetricCard>

        <MetricCard title="CPU USAGE" icon={<Cpu size={14} />} tone="green">
          <Gauge
            value={cpu.shown ? cpu.value : null}
            label={cpu.shown ? "Usage" : cpu.reason}
            colour="var(--color-accent)"
          />
          <div className="metric-card__caption" title={who.model}>
            {who.model}
          </div>
        </MetricCard>

        <MetricCard title="MEMORY" icon={<MemoryStick size={14} />} tone="amber">
          <Gauge
            value={memory.shown ? memory.value.percent : null}
            label={memory.shown ? "Used" : memory.reason}
            colour="var(--color-warning)"
          />
          <div className="metric-card__caption">{memory.shown ? memory.value.caption : "— / — GB"}</div>
        </MetricCard>

        <MetricCard title="NETWORK" icon={<Wifi size={14} />} tone="blue">
          <div className="network-bars" data-testid="network-bars">
            {barHeights(history).map((height, index) => (
              <span
                key={index}
                className={`network-bars__bar${net.shown ? "" : " network-bars__bar--idle"}`}
                style={{ height: `${height}%` }}
              />
            ))}
          </div>
          <div className="network-legend">
            <span>Upload {net.shown ? `${net.value.uploadKBs} KB/s` : "—"}</span>
            <span>Download {net.shown ? `${net.value.downloadKBs} KB/s` : "—"}</span>
          </div>
          {!net.shown && <div className="network-legend__reason">{net.reason}</div>}
        </MetricCard>

        <MetricCard title="STORAGE CAPACITY" icon={<HardDrive size={14} />} tone="green" span={2}>
          {volumes.length === 0 ? (
            <div className="metric-card__empty">{emptyListText(info, "storage", "storage", context)}</div>
          ) : (
            <div className="storage">
              <div className="storage__ring">
                <svg width="160" height="160" viewBox="0 0 160 160" aria-hidden="true">
                  <defs>
                    <linearGradient id="storage-gradient" x1="0" y1="0" x2="1" y2="1">
                      <stop offset="0%" stopColor="#22C55E" />
                      <stop offset="100%" stopColor="#06B6D4" />
                    </linearGradient>
                  </defs>
                  <circle cx="80" cy="80" r="68" fill="none" stroke="rgba(100,100,100,.2)" strokeWidth="12" />
                  <circle
                    cx="80"
                    cy="80"
                    r="68"
                    fill="none"
                    stroke="url(#storage-gradient)"
                    strokeWidth="12"
                    strokeLinecap="round"
                    strokeDasharray={ringDash(totals.percent, 427.3)}
                    transform="rotate(-90 80 80)"
                  />
                </svg>
                <div className="storage__ring-text">
                  <span className="storage__percent">{totals.percent}%</span>
                  <span className="storage__sum">
                    {formatCapacity(totals.usedBytes)} / {formatCapacity(totals.totalBytes)}
                  </span>
                </div>
              </div>
              <div className="storage__volumes">
                {volumes.map((volume) => (
                  <div key={volume.id} className="storage-vol-row">
                    <div className="storage-vol-row__head">
                      <span className="storage-vol-row__name" title={volume.name}>
                        {volume.name}
                      </span>
                      <span className="storage-vol-row__size">
                        {volume.used} / {volume.total}
                      </span>
                    </div>
                    <div className="storage-vol-row__track">
                      <div className={volumeFillClass(volume.percent)} style={{ width: `${volume.percent}%` }} />
                    </div>
                  </div>
                ))}
              </div>
            </div>
          )}
        </MetricCard>

        <MetricCard
          title="DISK HEALTH"
          aside={fsLabel ? <span className="dashboard__badge dashboard__badge--info">{fsLabel}</span> : undefined}
        >
          {disks.length === 0 ? (
            <div className="metric-card__empty">{emptyListText(info, "storage", "disk", context)}</div>
          ) : (
            <ul className="disk-list">
              {disks.map((disk) => {
                const healthy = isDiskHealthy(disk.status);
                return (
                  <li key={disk.id} className="disk-list__row">
                    {healthy ? (
                      <CircleCheckBig size={16} className="disk-list__icon--ok" />
                    ) : (
                      <TriangleAlert size={16} className="disk-list__icon--warn" />
                    )}
                    <span className="disk-list__text">
                      <span className="disk-list__head">
                        <span className="disk-list__bay">Bay {disk.slot}</span>
                        <span className={`dashboard__badge dashboard__badge--${healthy ? "success" : "warn"}`}>
                          {healthy ? "Normal" : disk.status}
                        </span>
                      </span>
                      <span className="disk-list__model" title={`${disk.vendor} ${disk.model}`.trim()}>
                        {`${disk.vendor} ${disk.model}`.trim()}
                      </span>
                    </span>
                  </li>
                );
              })}
            </ul>
          )}
        </MetricCard>

        <MetricCard title="INSTALLED PACKAGES" span={3}>
          <table className="packages-table">
            <thead>
              <tr>
                <th>Name</th>
                <th>Version</th>
                <th>Status</th>
              </tr>
            </thead>
            <tbody>
              {packages.length === 0 ? (
                <tr>
                  <td colSpan={3} className="metric-card__empty">
                    {emptyListText(info, "packages", "package", context)}
                  </td>
                </tr>
              ) : (
                packages.map((pkg, index) => {
                  const running = isPackageRunning(pkg);
                  return (
                    <tr key={packageKey(pkg, index)}>
                      <td className="packages-table__name" title={packageName(pkg)}>
                        {packageName(pkg)}
                      </td>
                      <td>{packageVersion(pkg)}</td>
                      <td>
                        <span className={`dashboard__badge dashboard__badge--${running ? "success" : "warn"}`}>
                          {running ? "Running" : "Stopped"}
                        </span>
                      </td>
                    </tr>
                  );
                })
              )}
            </tbody>
          </table>
        </MetricCard>
      </div>
    </div>
  );
}
