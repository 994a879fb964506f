import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { AlertCircle, LayoutGrid, LoaderCircle, Package, RefreshCw, Search } from "lucide-react";
import { useDialog } from "../frame/dialog/useDialog";
import { useNasActivity } from "../frame/nasActivity/nasActivityStore";
import { notify } from "../frame/notices/noticeStore";
import { packagesBackend } from "./backend";
import {
  idleInstall,
  installBusy,
  installFlow,
  installHoldingTheNas,
  installingId,
  installProgressFrom,
} from "./installFlow";
import { installArgs, installConfirmDialog, installReport, startStopReport, uninstallConfirmDialog, uninstallReport } from "./packageActions";
import { PackageCard, ServerPackageCard } from "./PackageCards";
import { StatTiles } from "./StatTiles";
import {
  categories,
  catalogueName,
  emptyCatalogueText,
  emptyInstalledText,
  filterCatalogue,
  filterInstalled,
  installedIds,
  installedSections,
  isCatalogueInstalled,
  isPackageRunning,
  isPackageStartable,
  isSystemPackage,
  packageId,
  packageStats,
  shownName,
} from "./packageRules";
import type { CatalogPackage, InstalledPackage } from "./packageTypes";
import { usePackageLists } from "./usePackageLists";
import "./Packages.css";

type Tab = "installed" | "available";

export const startStopSettleMs = 1_500;
export const uninstallSettleMs = 2_000;

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => window.setTimeout(resolve, ms));
}

export function PackagesScreen() {
  const { lists, fetchInstalled, refreshAll, clearError } = usePackageLists();
  const [tab, setTab] = useState<Tab>("installed");
  const [search, setSearch] = useState("");
  const [category, setCategory] = useState("all");
  const [actionLoading, setActionLoading] = useState<string | null>(null);
  const [flow, dispatch] = useReducer(installFlow, idleInstall);
  const { showDialog, DialogComponent } = useDialog();
  const activity = useNasActivity((s) => s.answer);
  const shown = useRef(true);

  useEffect(() => refreshAll(), [refreshAll]);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  // An install that was started before the screen was last shown: once the NAS no longer
  // reports it, the lists are read again.
  const outsideInstall = flow.kind === "idle" ? installHoldingTheNas(activity) : null;
  const lastOutside = useRef<string | null>(null);
  useEffect(() => {
    if (lastOutside.current !== null && outsideInstall === null) refreshAll();
    lastOutside.current = outsideInstall;
  }, [outsideInstall, refreshAll]);

  const ids = useMemo(() => installedIds(lists.installed), [lists.installed]);
  const filteredInstalled = useMemo(() => filterInstalled(lists.installed, search), [lists.installed, search]);
  const sections = useMemo(() => installedSections(filteredInstalled), [filteredInstalled]);
  const stats = useMemo(() => packageStats(filteredInstalled), [filteredInstalled]);
  const categoryList = useMemo(() => categories(lists.catalogue), [lists.catalogue]);
  const filteredCatalogue = useMemo(
    () => filterCatalogue(lists.catalogue, search, category),
    [lists.catalogue, search, category],
  );

  const handleStartStop = useCallback(
    async (pkg: InstalledPackage) => {
      const id = packageId(pkg);
      const action = isPackageRunning(pkg) ? "stop" : "start";
      setActionLoading(id);
      const result = await packagesBackend.startStop(action, id);
      console.log(`[Packages] ${action === "stop" ? "Stop" : "Start"} ${id}:`, result.ok ? result.reply : result.error);
      const report = startStopReport(action, shownName(pkg), result);
      if (report.reload) {
        await sleep(startStopSettleMs);
        await fetchInstalled();
      }
      setActionLoading(null);
      if (report.dialog) await showDialog(report.dialog);
    },
    [fetchInstalled, showDialog],
  );

  const handleUninstall = useCallback(
    async (pkg: InstalledPackage) => {
      const name = shownName(pkg);
      if (!(await showDialog(uninstallConfirmDialog(name)))) return;
      const id = packageId(pkg);
      setActionLoading(id);
      const result = await packagesBackend.uninstall(id);
      console.log(`[Packages] Uninstall ${id}:`, result.ok ? result.reply : result.error);
      const report = uninstallReport(name, result);
      if (report.reload) {
        await sleep(uninstallSettleMs);
        await fetchInstalled();
      }
      setActionLoading(null);
      if (report.dialog) await showDialog(report.dialog);
    },
    [fetchInstalled, showDialog],
  );

  const handleInstall = useCallback(
    async (entry: CatalogPackage) => {
      dispatch({ type: "ask", entry });
      const yes = await showDialog(installConfirmDialog(entry));
      dispatch({ type: "answer", yes });
      if (!yes) return;
      const args = installArgs(entry, lists.installVolume);
      setActionLoading(args.id);
      console.log("[Packages] Installing", args.id, "to", args.volume, "from", args.url, "checksum", args.checksum);
      const result = await packagesBackend.install(args);
      if (result.ok) console.log("[Packages] Install result:", result.reply);
      else console.warn("[Packages] Install error:", result.error);
      const report = installReport(entry, result);
      if (!shown.current) {
        // The install outlived the screen: its outcome goes to the frame's notices instead.
        if (report.dialog) {
          const { title, message, variant } = report.dialog;
          notify(
            variant === "danger"
              ? { kind: "error", text: `${title}: ${message.split("\n")[0]}` }
              : { kind: "success", text: message },
          );
        }
        return;
      }
      if (report.reload) await fetchInstalled();
      dispatch({ type: "done", report });
      setActionLoading(null);
      if (report.dialog) await showDialog(report.dialog);
      dispatch({ type: "acknowledge" });
    },
    [fetchInstalled, lists.installVolume, showDialog],
  );

  const anyLoading = lists.loading || lists.catalogueLoading;
  const installingNow = installingId(flow) ?? outsideInstall;
  const progress = installingNow === null ? null : installProgressFrom(activity, installingNow);

  return (
    <div className="packages">
      <div className="packages__header">
        <div className="packages__tabs" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={tab === "installed"}
            className={`packages__tab${tab === "installed" ? " packages__tab--active" : ""}`}
            onClick={() => setTab("installed")}
          >
            <Package size={14} />
            Installed
            <span className="packages__count">{lists.installed.length}</span>
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={tab === "available"}
            className={`packages__tab${tab === "available" ? " packages__tab--active" : ""}`}
            onClick={() => setTab("available")}
          >
            <LayoutGrid size={14} />
            All Packages
            <span className="packages__count">{lists.catalogue.length}</span>
          </button>
        </div>
        <div className="packages__tools">
          <div className="packages__search">
            <Search size={14} className="packages__search-icon" />
            <input
              type="text"
              value={search}
              placeholder={tab === "installed" ? "Search installed..." : "Search all packages..."}
              aria-label="Search packages"
              onChange={(event) => setSearch(event.target.value)}
            />
          </div>
          {tab === "available" && (
            <select
              className="packages__category"
              value={category}
              aria-label="Category"
              onChange={(event) => setCategory(event.target.value)}
            >
              <option value="all">All Categories</option>
              {categoryList.map((name) => (
                <option key={name} value={name}>
                  {name}
                </option>
              ))}
            </select>
          )}
          <button type="button" className="btn btn-ghost btn-icon" title="Refresh" onClick={refreshAll}>
            <RefreshCw size={14} className={anyLoading ? "packages__spin" : undefined} />
          </button>
        </div>
      </div>

      {lists.error !== null && (
        <div className="packages__error" role="alert">
          <AlertCircle size={14} />
          <span>{lists.error}</span>
          <button type="button" className="packages__error-close" aria-label="Dismiss" onClick={clearError}>
            ✕
          </button>
        </div>
      )}

      {tab === "installed" ? (
        <>
          <StatTiles block="packages" counts={stats} />
          <div className="packages__list">
            {sections.running.length > 0 && (
              <div className="packages__section-label">Running ({sections.running.length})</div>
            )}
            {sections.running.map((pkg) => (
              <PackageCard
                key={packageId(pkg)}
                pkg={pkg}
                running
                startable={isPackageStartable(pkg)}
                systemPkg={isSystemPackage(pkg)}
                actionLoading={actionLoading}
                onStartStop={handleStartStop}
                onUninstall={handleUninstall}
              />
            ))}
            {sections.stopped.length > 0 && (
              <div className="packages__section-label">Stopped ({sections.stopped.length})</div>
            )}
            {sections.stopped.map((pkg) => (
              <PackageCard
                key={packageId(pkg)}
                pkg={pkg}
                running={false}
                startable={isPackageStartable(pkg)}
                systemPkg={isSystemPackage(pkg)}
                actionLoading={actionLoading}
                onStartStop={handleStartStop}
                onUninstall={handleUninstall}
              />
            ))}
            {!lists.loading && lists.error === null && filteredInstalled.length === 0 && (
              <div className="packages__empty">{emptyInstalledText(search)}</div>
            )}
          </div>
        </>
      ) : (
        <div className="packages__grid">
          {lists.catalogueLoading ? (
            <div className="packages__loading">
              <LoaderCircle size={18} className="packages__spin" />
              Loading packages from Synology server...
            </div>
          ) : filteredCatalogue.length === 0 ? (
            <div className="packages__empty">{lists.catalogueError ?? emptyCatalogueText(search)}</div>
          ) : (
            filteredCatalogue.map((entry) => (
              <ServerPackageCard
                key={entry.id ?? catalogueName(entry)}
                pkg={entry}
                isInstalled={isCatalogueInstalled(entry, ids)}
                actionLoading={installingNow}
                installBlocked={installBusy(flow) || outsideInstall !== null}
                progress={progress}
                onInstall={(picked) => void handleInstall(picked)}
              />
            ))
          )}
        </div>
      )}
      {DialogComponent}
    </div>
  );
}
