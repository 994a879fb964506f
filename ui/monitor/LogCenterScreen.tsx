import {
  CircleAlert,
  CircleX,
  ClipboardList,
  Globe,
  Info,
  Plug,
  RefreshCw,
  ScrollText,
  Search,
  TriangleAlert,
  Wifi,
} from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import {
  connectionDetail,
  countLevels,
  readConnection,
  readLogEntry,
  recentShown,
} from "./logCenter";
import { LogTable } from "./LogTable";
import { useLogCenter } from "./useLogCenter";
import "./LogCenter.css";

type Tab = "overview" | "logs" | "connections";

const tabs: ReadonlyArray<readonly [Tab, string]> = [
  ["overview", "Overview"],
  ["logs", "System Logs"],
  ["connections", "Connections"],
];

function Counter({ label, value, icon, tone }: { label: string; value: number; icon: ReactNode; tone: string }) {
  return (
    <div className={`log-center__counter log-center__counter--${tone}`} aria-label={label} role="group">
      <span className="log-center__counter-icon">{icon}</span>
      <span className="log-center__counter-value">{value}</span>
      <span className="log-center__counter-label">{label}</span>
    </div>
  );
}

function Debug({ title, value, open = false }: { title: ReactNode; value: unknown; open?: boolean }) {
  return (
    <details className="log-center__debug" open={open}>
      <summary>{title}</summary>
      <pre>{JSON.stringify(value ?? null, null, 2)}</pre>
    </details>
  );
}

function Empty({ icon, text }: { icon: ReactNode; text: string }) {
  return (
    <div className="log-center__empty">
      <span className="log-center__empty-icon">{icon}</span>
      <span>{text}</span>
    </div>
  );
}

export function LogCenterScreen() {
  const state = useLogCenter();
  const [tab, setTab] = useState<Tab>("overview");
  const rows = useMemo(() => state.logs.map((row) => readLogEntry(row)), [state.logs]);
  const people = useMemo(() => state.connections.map(readConnection), [state.connections]);
  const counts = countLevels(rows);
  const recent = rows.slice(0, recentShown);
  const notices = [state.error, state.logsRefused, state.connectionsRefused].filter(
    (notice): notice is string => notice !== null,
  );

  // Until a list has come, an empty one says so rather than "nothing found"; the notice above
  // says why.
  const logsEmpty = state.logsLoaded ? "No logs found" : "Logs not loaded";
  const connectionsEmpty = state.connectionsLoaded ? "No active connections" : "Connections not loaded";

  return (
    <div className="log-center">
      <header className="log-center__header">
        <span className="log-center__icon">
          <ScrollText size={18} aria-hidden="true" />
        </span>
        <h2 className="log-center__title">Log Center</h2>
        <div className="log-center__spacer" />
        <button type="button" className="log-center__refresh" onClick={state.refresh} disabled={state.loading}>
          <RefreshCw size={13} aria-hidden="true" /> Refresh
        </button>
      </header>

      <div className="log-center__tabs" role="tablist">
        {tabs.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`log-center__tab${tab === id ? " log-center__tab--active" : ""}`}
            onClick={() => setTab(id)}
          >
            {label}
          </button>
        ))}
      </div>

      {!state.loading &&
        notices.map((notice) => (
          <div key={notice} className="log-center__notice" role="alert">
            <CircleAlert size={14} aria-hidden="true" /> {notice}
          </div>
        ))}

      {state.loading ? (
        <div className="log-center__loading" role="status">
          <RefreshCw size={20} className="log-center__spin" aria-hidden="true" /> Loading...
        </div>
      ) : (
        <div className="log-center__body" role="tabpanel">
          {tab === "overview" && (
            <>
              <div className="log-center__counters">
                <Counter label="Total Logs" value={state.logTotal} icon={<ScrollText size={16} />} tone="indigo" />
                <Counter label="Connections" value={state.connectionTotal} icon={<Wifi size={16} />} tone="green" />
                <Counter label="Info" value={counts.info} icon={<Info size={16} />} tone="indigo" />
                <Counter label="Warnings" value={counts.warn} icon={<TriangleAlert size={16} />} tone="amber" />
                <Counter label="Errors" value={counts.error} icon={<CircleX size={16} />} tone="red" />
              </div>
              <h3 className="log-center__heading">Recent Logs ({Math.min(recentShown, rows.length)})</h3>
              {recent.length > 0 ? (
                <LogTable rows={recent} />
              ) : (
                <Empty icon={<ClipboardList size={28} />} text={logsEmpty} />
              )}
              <Debug
                title={
                  <>
                    <Search size={12} aria-hidden="true" /> Debug: Raw API Response
                  </>
                }
                value={state.rawLogs}
              />
            </>
          )}

          {tab === "logs" && (
            <>
              <h3 className="log-center__heading">
                System Logs <span className="log-center__badge">{state.logTotal} items</span>
              </h3>
              {rows.length > 0 ? (
                <LogTable rows={rows} />
              ) : (
                <>
                  <Empty icon={<ClipboardList size={28} />} text={logsEmpty} />
                  <Debug title="Debug Response" value={state.rawLogs} />
                </>
              )}
            </>
          )}

          {tab === "connections" && (
            <>
              <h3 className="log-center__heading">
                Active Connections <span className="log-center__badge">{state.connectionTotal} active</span>
              </h3>
              {people.length > 0 ? (
                <ul className="log-center__connections">
                  {people.map((person, index) => {
                    const detail = connectionDetail(person);
                    return (
                      <li key={index} className="log-center__connection">
                        <span className="log-center__avatar" aria-hidden="true">
                          {person.initial}
                        </span>
                        <span className="log-center__who">
                          <span className="log-center__user">{person.user}</span>
                          {detail && (
                            <span className="log-center__detail">
                              {person.from && <Globe size={11} aria-hidden="true" />} {detail}
                            </span>
                          )}
                        </span>
                        <span className="log-center__since">{person.time}</span>
                      </li>
                    );
                  })}
                </ul>
              ) : (
                <>
                  <Empty icon={<Plug size={28} />} text={connectionsEmpty} />
                  <Debug title="Debug Response" value={state.rawConnections} />
                </>
              )}
            </>
          )}
        </div>
      )}
    </div>
  );
}
