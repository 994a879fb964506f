import {
  ArrowLeft,
  ChevronRight,
  Clipboard,
  ClipboardPaste,
  FolderOpen,
  House,
  LoaderCircle,
  Plus,
  RefreshCw,
  Trash2,
  X,
} from "lucide-react";
import { useCallback, useEffect, useMemo, type MouseEvent } from "react";
import { useDialog } from "../frame/dialog/useDialog";
import { clickModifiers } from "../frame/selection/useSelection";
import { formatFileSize } from "./fileFormat";
import { FileContextMenu } from "./FileContextMenu";
import { FileList, type FileRowHandlers } from "./FileList";
import { actionTargets, menuEntries, menuPosition, type MenuAction } from "./fileMenu";
import { FilePropertiesModal, ShareLinkModal } from "./FileModals";
import { breadcrumb, parentPath, rootPath } from "./filePaths";
import {
  cancelDownload,
  cancelRename,
  closeMenu,
  closeNewFolder,
  closeProperties,
  closeShare,
  commitRename,
  compress,
  createFolder,
  deleteTargets,
  download,
  leaveScreen,
  loadListing,
  openMenu,
  openNewFolder,
  openPath,
  paste,
  select,
  setClipboard,
  shareEntry,
  showProperties,
  startRename,
  typeNewFolder,
  typeRename,
  useFileStation,
  type FileDownload,
  type FileTask,
} from "./fileStationStore";
import "./FileStation.css";

export function FileStationScreen() {
  const state = useFileStation();
  const { path, entries, total, loading, loadingMore, listError, incomplete, selection, clipboard } = state;
  const { showDialog, DialogComponent } = useDialog();
  const inFolder = path !== rootPath;
  const cutPaths = useMemo(
    () => new Set(clipboard?.mode === "cut" ? clipboard.paths : []),
    [clipboard],
  );

  useEffect(() => {
    void openPath(rootPath);
    return () => leaveScreen();
  }, []);

  const open = useCallback((target: string) => void openPath(target), []);

  // The row handlers never change, so a row is drawn again only when its own entry changes
  // (a page read into a folder of thousands draws nothing that is already on the screen).
  const rowHandlers = useMemo<FileRowHandlers>(() => {
    const shownOrder = () => useFileStation.getState().entries.map((entry) => entry.path);
    return {
      onRowClick: (entry, event) => {
        const modifiers = clickModifiers(event);
        if (modifiers.toggle || modifiers.range) {
          select({ type: "click", key: entry.path, order: shownOrder(), ...modifiers });
          return;
        }
        if (useFileStation.getState().rename) return;
        if (entry.isdir) void openPath(entry.path);
        else select({ type: "click", key: entry.path, order: shownOrder() });
      },
      onRowDoubleClick: (entry) => {
        if (!entry.isdir) void download(entry);
      },
      onToggle: (entry) => select({ type: "click", key: entry.path, order: shownOrder(), toggle: true }),
      onContextMenu: (entry, event) => {
        event.preventDefault();
        event.stopPropagation();
        if (!useFileStation.getState().selection.selected.has(entry.path)) {
          select({ type: "click", key: entry.path, order: shownOrder() });
        }
        openMenu({ ...menuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight), item: entry });
      },
      onDownload: (entry) => void download(entry),
      onRename: startRename,
      onShare: (entry) => void shareEntry(entry),
      onRenameType: typeRename,
      onRenameCommit: () => void commitRename(),
      onRenameCancel: cancelRename,
    };
  }, []);

  const onScreenContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    // Events of the dialogs reach here too (React passes them up through portals): the menu
    // belongs to the listing only.
    const target = event.target as Element;
    if (!event.currentTarget.contains(target) || target.closest(".share-modal__overlay")) return;
    openMenu({ ...menuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight), item: null });
  };

  const removeTargets = useCallback(
    (targets: readonly string[]) => void deleteTargets(targets, showDialog),
    [showDialog],
  );

  const menu = state.menu;
  const targets = menu ? actionTargets(selection.selected, menu.item) : [];
  const entriesOfMenu = menu ? menuEntries({ item: menu.item, targets, inFolder, clipboard }) : [];

  const choose = (action: MenuAction) => {
    const item = menu?.item ?? null;
    switch (action) {
      case "download":
        if (item) void download(item);
        break;
      case "create-folder":
        openNewFolder();
        break;
      case "compress":
        void compress(targets);
        break;
      case "copy":
        setClipboard(targets, "copy");
        break;
      case "cut":
        setClipboard(targets, "cut");
        break;
      case "paste":
        void paste();
        break;
      case "delete":
        removeTargets(targets);
        break;
      case "rename":
        if (item) startRename(item);
        break;
      case "share":
      case "qr":
        if (item) void shareEntry(item);
        break;
      case "properties":
        if (item) void showProperties(item);
        break;
    }
  };

  return (
    <div className="filestation" onContextMenu={onScreenContextMenu}>
      <div className="filestation__toolbar">
        <button
          type="button"
          className="btn btn-ghost btn-icon"
          title="Go up"
          aria-label="Go up"
          disabled={!inFolder}
          onClick={() => open(parentPath(path))}
        >
          <ArrowLeft size={16} aria-hidden="true" />
        </button>
        <button type="button" className="btn btn-ghost btn-icon" title="Root" aria-label="Root" onClick={() => open(rootPath)}>
          <House size={16} aria-hidden="true" />
        </button>
        <nav className="filestation__breadcrumb" aria-label="Breadcrumb">
          <button
            type="button"
            className={`filestation__crumb${inFolder ? "" : " active"}`}
            aria-current={inFolder ? undefined : "location"}
            onClick={() => open(rootPath)}
          >
            Shared Folders
          </button>
          {breadcrumb(path).map((crumb, index, all) => {
            const last = index === all.length - 1;
            return (
              <span key={crumb.path} className="filestation__crumb-step">
                <ChevronRight size={14} aria-hidden="true" />
                <button
                  type="button"
                  className={`filestation__crumb${last ? " active" : ""}`}
                  aria-current={last ? "location" : undefined}
                  onClick={() => open(crumb.path)}
                >
                  {crumb.name}
                </button>
              </span>
            );
          })}
        </nav>
        <span className="filestation__spacer" />
        {inFolder && (
          <>
            <button type="button" className="btn btn-secondary btn-sm" title="New folder" onClick={openNewFolder}>
              <Plus size={14} aria-hidden="true" /> New Folder
            </button>
            {clipboard && (
              <button type="button" className="btn btn-secondary btn-sm filestation__paste" title="Paste" onClick={() => void paste()}>
                <ClipboardPaste size={14} aria-hidden="true" /> Paste ({clipboard.paths.length})
              </button>
            )}
            {selection.selected.size > 0 && (
              <button
                type="button"
                className="btn btn-secondary btn-sm filestation__delete"
                title="Delete selected"
                onClick={() => removeTargets([...selection.selected])}
              >
                <Trash2 size={14} aria-hidden="true" /> Delete ({selection.selected.size})
              </button>
            )}
          </>
        )}
        <button
          type="button"
          className="btn btn-ghost btn-icon"
          title="Refresh"
          aria-label="Refresh"
          onClick={() => void loadListing()}
        >
          <RefreshCw size={16} className={loading || loadingMore ? "filestation__spin" : undefined} aria-hidden="true" />
        </button>
      </div>

      <TaskStrip tasks={state.tasks} downloads={state.downloads} />

      {state.newFolder && (
        <div className="filestation__new-folder">
          <FolderOpen size={18} className="filestation__icon--folder" aria-hidden="true" />
          <input
            className="input"
            placeholder="Folder name..."
            aria-label="Folder name"
            autoFocus
            value={state.newFolder.name}
            disabled={state.newFolder.busy}
            onChange={(event) => typeNewFolder(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") void createFolder();
              else if (event.key === "Escape") closeNewFolder();
            }}
          />
          <button
            type="button"
            className="btn btn-primary btn-sm"
            disabled={state.newFolder.busy || state.newFolder.name.trim() === ""}
            onClick={() => void createFolder()}
          >
            Create
          </button>
          <button type="button" className="btn btn-ghost btn-sm" onClick={closeNewFolder}>
            Cancel
          </button>
        </div>
      )}

      <div className="filestation__list-header" role="row">
        <span className="filestation__col filestation__col--check" />
        <span className="filestation__col filestation__col--icon" />
        <span className="filestation__col filestation__col--name">Name</span>
        <span className="filestation__col filestation__col--size">Size</span>
        <span className="filestation__col filestation__col--modified">Modified</span>
        <span className="filestation__col filestation__col--owner">Owner</span>
        <span className="filestation__col filestation__col--actions" />
      </div>

      {entries.length === 0 ? (
        <div className="filestation__empty" role="status">
          {loading ? "Loading..." : listError ?? (inFolder ? "Empty folder" : "No shared folders")}
        </div>
      ) : (
        <FileList
          path={path}
          entries={entries}
          selected={selection.selected}
          cutPaths={cutPaths}
          rename={state.rename}
          {...rowHandlers}
        />
      )}

      <div className="filestation__statusbar" role="status" aria-label="Folder status">
        <span>
          {loadingMore
            ? `${entries.length} of ${total} items read...`
            : incomplete
              ? `${entries.length} of ${total} items shown (the rest could not be read)`
              : `${total} items`}
        </span>
        {selection.selected.size > 0 && <span>{selection.selected.size} selected</span>}
        {clipboard && (
          <span className="filestation__statusbar-clipboard">
            <Clipboard size={12} aria-hidden="true" /> {clipboard.paths.length}{" "}
            {clipboard.mode === "cut" ? "cut" : "copied"}
          </span>
        )}
        <span className="filestation__statusbar-path">{path || "/"}</span>
      </div>

      {menu && (
        <FileContextMenu x={menu.x} y={menu.y} entries={entriesOfMenu} onChoose={choose} onClose={closeMenu} />
      )}
      {state.share && <ShareLinkModal url={state.share.url} name={state.share.name} onClose={closeShare} />}
      {state.properties && <FilePropertiesModal entry={state.properties} onClose={closeProperties} />}
      {DialogComponent}
    </div>
  );
}

function percent(fraction: number): string {
  return `${Math.round(fraction * 100)}%`;
}

/** The NAS tasks and the downloads under way, each with its progress. */
function TaskStrip({ tasks, downloads }: { tasks: readonly FileTask[]; downloads: readonly FileDownload[] }) {
  if (tasks.length === 0 && downloads.length === 0) return null;
  return (
    <ul className="filestation__tasks" aria-label="Work under way">
      {tasks.map((task) => (
        <li key={`task-${task.key}`} className="filestation__task">
          <LoaderCircle size={14} className="filestation__spin" aria-hidden="true" />
          <span className="filestation__task-label">{task.label}</span>
          <Progress fraction={task.progress} label={task.label} />
          <span className="filestation__task-figure">{task.progress === null ? "" : percent(task.progress)}</span>
        </li>
      ))}
      {downloads.map((item) => {
        const fraction = item.total && item.total > 0 ? Math.min(1, item.received / item.total) : null;
        const label = `Downloading ${item.name}`;
        return (
          <li key={`download-${item.id}`} className="filestation__task">
            <LoaderCircle size={14} className="filestation__spin" aria-hidden="true" />
            <span className="filestation__task-label" title={item.file}>
              {label}
            </span>
            <Progress fraction={fraction} label={label} />
            <span className="filestation__task-figure">
              {item.total === null
                ? formatFileSize(item.received)
                : `${formatFileSize(item.received)} of ${formatFileSize(item.total)}`}
            </span>
            <button
              type="button"
              className="btn btn-ghost btn-icon"
              aria-label={`Cancel the download of ${item.name}`}
              onClick={() => void cancelDownload(item.id)}
            >
              <X size={14} aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}

function Progress({ fraction, label }: { fraction: number | null; label: string }) {
  return (
    <span
      className={`filestation__bar${fraction === null ? " filestation__bar--unknown" : ""}`}
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={fraction === null ? undefined : Math.round(fraction * 100)}
    >
      <span className="filestation__bar-fill" style={{ width: fraction === null ? "100%" : percent(fraction) }} />
    </span>
  );
}
