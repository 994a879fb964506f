import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { ChevronLeft, ChevronRight, Pencil, Plus, Server, Trash2, TriangleAlert } from "lucide-react";
import { AppLogo } from "../frame/AppLogo";
import { useDialog } from "../frame/dialog/useDialog";
import { findModelPicture, modelAccentColor } from "../frame/modelPictures";
import { troubleTitle } from "./activeServerState";
import { AddServerDialog } from "./AddServerDialog";
import { Fingerprint } from "./Fingerprint";
import { useConnectionStore, type NasConnection } from "./connectionStore";
import { isAddServerShortcut } from "./shortcut";
import "./ServerRack.css";

interface CardProps {
  nas: NasConnection;
  active: boolean;
  collapsed: boolean;
}

function ServerCard({ nas, active, collapsed }: CardProps) {
  const isConnecting = useConnectionStore((s) => s.isConnecting);
  const connectToNas = useConnectionStore((s) => s.connectToNas);
  const addConnection = useConnectionStore((s) => s.addConnection);
  const removeConnection = useConnectionStore((s) => s.removeConnection);
  const setActiveNas = useConnectionStore((s) => s.setActiveNas);
  const trouble = useConnectionStore((s) =>
    active ? s.activeTrouble : s.connectFailure?.id === nas.id ? s.connectFailure.reason : null,
  );
  const [renameText, setRenameTextState] = useState<string | null>(null);
  // Enter unmounts the field, and the field may still report losing focus afterwards: the ref
  // makes sure one edit commits once.
  const renameRef = useRef<string | null>(null);
  const setRenameText = (text: string | null) => {
    renameRef.current = text;
    setRenameTextState(text);
  };

  const picture = findModelPicture(nas.model);
  const renaming = renameText !== null;

  const open = () => {
    if (isConnecting) return;
    void connectToNas(nas.id);
  };

  const stop = (event: MouseEvent) => event.stopPropagation();

  const commitRename = () => {
    if (renameRef.current === null) return;
    const name = renameRef.current.trim();
    setRenameText(null);
    const state = useConnectionStore.getState();
    if (name === "" || !state.connections.some((other) => other.id === nas.id)) return;
    const renamed = { ...nas, name };
    if (!removeConnection(nas.id)) return;
    addConnection(renamed);
    if (state.activeNas?.id === nas.id) setActiveNas(renamed);
  };

  const onRenameKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") commitRename();
    if (event.key === "Escape") setRenameText(null);
  };

  return (
    <div
      className={`nas-sidebar__card${active ? " nas-sidebar__card--active" : ""}`}
      role="button"
      tabIndex={0}
      aria-label={nas.name}
      title={troubleTitle(nas.name, trouble) ?? (collapsed ? `${nas.name} (${nas.model || "NAS"})` : undefined)}
      onClick={open}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && event.key === "Enter") open();
      }}
    >
      <span className={`nas-sidebar__card-status nas-sidebar__card-status--${nas.status}`} />
      <div className="nas-sidebar__card-img">
        {picture ? (
          <img src={picture} alt={nas.model || "NAS"} draggable={false} />
        ) : (
          <Server size={collapsed ? 28 : 40} color={modelAccentColor(nas.model)} strokeWidth={1.4} />
        )}
      </div>
      {!collapsed && (
        <div className="nas-sidebar__card-info">
          {renaming ? (
            <input
              className="nas-sidebar__rename input"
              aria-label="Server name"
              value={renameText}
              autoFocus
              onChange={(event) => setRenameText(event.target.value)}
              onKeyDown={onRenameKey}
              onBlur={commitRename}
              onClick={stop}
            />
          ) : (
            <div className="nas-sidebar__card-name">{nas.name}</div>
          )}
          <div className="nas-sidebar__card-model">{nas.model || "Unknown"}</div>
        </div>
      )}
      {!collapsed && !renaming && (
        <div className="nas-sidebar__card-actions">
          <button
            type="button"
            title="Rename"
            onClick={(event) => {
              stop(event);
              setRenameText(nas.name);
            }}
          >
            <Pencil size={11} />
          </button>
          <button
            type="button"
            className="danger"
            title="Remove"
            onClick={(event) => {
              stop(event);
              removeConnection(nas.id);
            }}
          >
            <Trash2 size={11} />
          </button>
        </div>
      )}
    </div>
  );
}

/** Shown instead of the cards while the saved list cannot be read, so nothing overwrites it. */
function UnreadableListNotice({ collapsed }: { collapsed: boolean }) {
  const loadError = useConnectionStore((s) => s.loadError);
  const loadConnections = useConnectionStore((s) => s.loadConnections);
  const startNewList = useConnectionStore((s) => s.startNewList);
  const { showDialog, DialogComponent } = useDialog();

  const confirmNewList = async () => {
    const confirmed = await showDialog({
      title: "Start a new server list?",
      message:
        "The saved servers could not be read. A new list replaces them on this computer as soon as you add a server.",
      variant: "danger",
      confirmText: "Start new list",
    });
    if (confirmed) startNewList();
  };

  return (
    <div className="nas-sidebar__notice" role="alert" title={collapsed ? "Saved servers could not be read" : undefined}>
      <TriangleAlert size={16} />
      {!collapsed && (
        <>
          <div className="nas-sidebar__notice-title">Saved servers could not be read</div>
          <div className="nas-sidebar__notice-text">{loadError}</div>
          <div className="nas-sidebar__notice-text">Nothing is saved until they can be.</div>
          <div className="nas-sidebar__notice-actions">
            <button type="button" className="btn btn-outline btn-sm" onClick={() => void loadConnections()}>
              Retry
            </button>
            <button type="button" className="btn btn-danger btn-sm" onClick={() => void confirmNewList()}>
              Start new list
            </button>
          </div>
        </>
      )}
      {DialogComponent}
    </div>
  );
}

/** A saved server refused its certificate; the user may trust the one it shows now. */
function CertificateNotice({ collapsed }: { collapsed: boolean }) {
  const alert = useConnectionStore((s) => s.certificateAlert);
  const trustCertificate = useConnectionStore((s) => s.trustCertificate);
  const dismiss = useConnectionStore((s) => s.dismissCertificateAlert);
  if (!alert) return null;
  const title = alert.changed ? `${alert.name}: certificate changed` : `${alert.name}: certificate not verified`;
  return (
    <div className="nas-sidebar__notice" role="alert" title={collapsed ? title : undefined}>
      <TriangleAlert size={16} />
      {!collapsed && (
        <>
          <div className="nas-sidebar__notice-title">{title}</div>
          <div className="nas-sidebar__notice-text">
            Nothing was sent to it. Trust the certificate it shows now only if you know why it changed.
          </div>
          <Fingerprint className="nas-sidebar__notice-text nas-sidebar__fingerprint" value={alert.fingerprint} />
          <div className="nas-sidebar__notice-actions">
            <button type="button" className="btn btn-outline btn-sm" onClick={dismiss}>
              Dismiss
            </button>
            <button
              type="button"
              className="btn btn-danger btn-sm"
              onClick={() => void trustCertificate(alert.id, alert.fingerprint)}
            >
              Trust new certificate
            </button>
          </div>
        </>
      )}
    </div>
  );
}

export function ServerRack() {
  const connections = useConnectionStore((s) => s.connections);
  const activeId = useConnectionStore((s) => s.activeNas?.id);
  const unreadable = useConnectionStore((s) => s.listState === "unreadable");
  const [collapsed, setCollapsed] = useState(false);
  // Every opening of the dialog is a fresh instance: nothing of an earlier opening (a scan, a
  // login, a close timer) can write into a later one.
  const [dialog, setDialog] = useState({ open: false, opening: 0 });
  const [showPassword, setShowPassword] = useState(false);

  const openDialog = () => setDialog((d) => ({ open: true, opening: d.opening + 1 }));
  const closeDialog = (opening: number) =>
    setDialog((d) => (d.opening === opening ? { ...d, open: false } : d));

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (!isAddServerShortcut(event)) return;
      event.preventDefault();
      setDialog((d) => ({ open: true, opening: d.opening + 1 }));
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return (
    <aside className={`nas-sidebar${collapsed ? " nas-sidebar--collapsed" : ""}`} aria-label="Servers">
      <div className="nas-sidebar__header">
        {!collapsed && (
          <>
            <AppLogo size={34} className="nas-sidebar__brand-logo" />
            <span className="nas-sidebar__title">Orvane</span>
          </>
        )}
        <button
          type="button"
          className="nas-sidebar__toggle"
          title={collapsed ? "Expand" : "Collapse"}
          onClick={() => setCollapsed((c) => !c)}
        >
          {collapsed ? <ChevronRight size={16} /> : <ChevronLeft size={16} />}
        </button>
      </div>
      <button
        type="button"
        className="nas-sidebar__add-btn"
        title="Add Synology Server (Ctrl/⌘+N)"
        onClick={openDialog}
      >
        <Plus size={16} />
        {!collapsed && <span>Add Server</span>}
        <span className="nas-sidebar__add-dot" aria-hidden="true" />
      </button>
      {unreadable && <UnreadableListNotice collapsed={collapsed} />}
      <CertificateNotice collapsed={collapsed} />
      <div className="nas-sidebar__devices">
        {connections.map((nas) => (
          <ServerCard key={nas.id} nas={nas} active={nas.id === activeId} collapsed={collapsed} />
        ))}
      </div>
      {dialog.open && (
        <AddServerDialog
          key={dialog.opening}
          showPassword={showPassword}
          onShowPasswordChange={setShowPassword}
          onClose={() => closeDialog(dialog.opening)}
        />
      )}
    </aside>
  );
}
