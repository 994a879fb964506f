import { useState } from "react";
import { Check, Download, LoaderCircle, Package, Play, Square, Trash2 } from "lucide-react";
import { progressFill, progressText, type InstallProgress } from "./installFlow";
import {
  catalogueName,
  cataloguePicture,
  packageDescription,
  packageId,
  packageVersion,
  shownName,
  statusBadge,
} from "./packageRules";
import type { CatalogPackage, InstalledPackage } from "./packageTypes";

export interface PackageCardProps {
  pkg: InstalledPackage;
  running: boolean;
  startable: boolean;
  systemPkg: boolean;
  actionLoading: string | null;
  onStartStop: (pkg: InstalledPackage) => void;
  onUninstall: (pkg: InstalledPackage) => void;
}

export function PackageCard({ pkg, running, startable, systemPkg, actionLoading, onStartStop, onUninstall }: PackageCardProps) {
  const busy = actionLoading !== null && actionLoading === packageId(pkg);
  const badge = statusBadge(running);
  const description = packageDescription(pkg);
  return (
    <div className={`package-card${running ? " package-card--running" : ""}`} data-package={packageId(pkg)}>
      <div className="package-card__icon">
        <Package size={18} />
      </div>
      <div className="package-card__text">
        <div className="package-card__name">{shownName(pkg)}</div>
        <div className="package-card__meta">
          <span className="package-card__version">v{packageVersion(pkg)}</span>
          {description && <span className="package-card__desc">{description}</span>}
        </div>
      </div>
      <span className={`packages__badge packages__badge--${badge.tone}`}>
        {running ? <Play size={10} /> : <Square size={10} />}
        {badge.label}
      </span>
      <div className="package-card__actions">
        {startable && (
          <button
            type="button"
            className="package-card__btn"
            title={running ? "Stop" : "Start"}
            aria-label={`${running ? "Stop" : "Start"} ${shownName(pkg)}`}
            disabled={busy}
            onClick={() => onStartStop(pkg)}
          >
            {busy ? <LoaderCircle size={14} className="packages__spin" /> : running ? <Square size={14} /> : <Play size={14} />}
          </button>
        )}
        {!systemPkg && (
          <button
            type="button"
            className="package-card__btn package-card__btn--danger"
            title="Uninstall"
            aria-label={`Uninstall ${shownName(pkg)}`}
            disabled={busy}
            onClick={() => onUninstall(pkg)}
          >
            <Trash2 size={14} />
          </button>
        )}
      </div>
    </div>
  );
}

export interface ServerPackageCardProps {
  pkg: CatalogPackage;
  isInstalled: boolean;
  actionLoading: string | null;
  /** Another install is asked for or running; this one is not offered meanwhile. */
  installBlocked: boolean;
  progress: InstallProgress | null;
  onInstall: (pkg: CatalogPackage) => void;
}

function PackagePicture({ pkg }: { pkg: CatalogPackage }) {
  const [failed, setFailed] = useState(false);
  const address = cataloguePicture(pkg);
  if (!address || failed) return <Package size={22} />;
  return <img src={address} alt={pkg.dname ?? ""} onError={() => setFailed(true)} />;
}

export function ServerPackageCard({ pkg, isInstalled, actionLoading, installBlocked, progress, onInstall }: ServerPackageCardProps) {
  const installing = actionLoading !== null && actionLoading === pkg.id;
  return (
    <div className={`server-card${installing ? " server-card--installing" : ""}`} data-package={pkg.id}>
      <div className="server-card__top">
        <div className="server-card__picture">
          <PackagePicture pkg={pkg} />
        </div>
        <div className="server-card__text">
          <div className="server-card__name">{catalogueName(pkg)}</div>
          {pkg.version && <div className="server-card__version">v{pkg.version}</div>}
          {pkg.desc && <div className="server-card__desc">{pkg.desc}</div>}
          {pkg.category && <span className="server-card__category">{pkg.category}</span>}
        </div>
        <div className="server-card__action">
          {isInstalled ? (
            <span className="packages__badge packages__badge--running">
              <Check size={10} />
              Installed
            </span>
          ) : (
            <button
              type="button"
              className="btn btn-primary btn-sm"
              disabled={installing || installBlocked}
              title={installBlocked && !installing ? "Another installation is under way" : undefined}
              onClick={() => onInstall(pkg)}
            >
              {installing ? <LoaderCircle size={12} className="packages__spin" /> : <Download size={12} />}
              {installing ? "Installing..." : "Install"}
            </button>
          )}
        </div>
      </div>
      {installing && (
        <div className="server-card__progress" role="status" aria-live="polite">
          <div className="server-card__bar">
            <span style={{ width: `${progressFill(progress)}%` }} />
          </div>
          <span className="server-card__progress-text">{progressText(progress)}</span>
        </div>
      )}
    </div>
  );
}
