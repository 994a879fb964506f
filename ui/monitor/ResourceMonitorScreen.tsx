import {
  Activity,
  ArrowDown,
  ArrowUp,
  CircleAlert,
  Cpu,
  Disc,
  HardDrive,
  MemoryStick,
  RefreshCw,
  Server,
  Thermometer,
  Wifi,
} from "lucide-react";
import type { ReactNode } from "react";
import { useConnectionStore } from "../servers/connectionStore";
import { formatBytes, formatPercent, formatRate } from "./figures";
import { GaugeCard } from "./GaugeCard";
import { MiniChart } from "./MiniChart";
import { NetworkChart } from "./NetworkChart";
import {
  cpuLoad,
  diskActivity,
  gaugeTone,
  interfaceRates,
  memoryLoad,
  physicalDisks,
  volumeCards,
} from "./resourceFigures";
import { keptNotice, missingReason } from "./resourceMonitorState";
import { useResourceMonitor } from "./useResourceMonitor";
import { VolumeCard } from "./VolumeCard";
import "./ResourceMonitor.css";

function Section({ title, icon, children }: { title: string; icon: ReactNode; children: ReactNode }) {
  return (
    <section className="resmon__section" aria-label={title}>
      <h3 className="resmon__section-title">
        {icon}
        {title}
      </h3>
      {children}
    </section>
  );
}

function unbroken(text: string): string {
  return text.replace(/ /g, "\u00a0");
}

function opsText(ops: number | null): string | null {
  return ops === null ? null : `${Math.round(ops)} ops/s`;
}

export function ResourceMonitorScreen() {
  const isAdmin = useConnectionStore((s) => s.activeNas?.is_admin ?? false);
  const state = useResourceMonitor();
  const { loading, error, history, refresh } = state;
  const utilization = state.utilization?.data ?? null;
  const storage = state.storage?.data ?? null;

  if (loading) {
    return (
      <div className="resmon resmon--loading" role="status">
        <Activity size={24} className="resmon__spin" aria-hidden="true" />
        <span>Loading Resource Monitor...</span>
      </div>
    );
  }

  const missing = missingReason(state, isAdmin);
  const cpu = cpuLoad(utilization);
  const memory = memoryLoad(utilization);
  const interfaces = interfaceRates(utilization);
  const disks = diskActivity(utilization);
  const volumes = volumeCards(storage);
  const physical = physicalDisks(storage);
  const notices = [keptNotice(state, "utilization", state.utilization), keptNotice(state, "storage", state.storage)];

  const cpuDetails = [
    { label: "User", value: formatPercent(cpu?.user ?? null) },
    { label: "System", value: formatPercent(cpu?.system ?? null) },
    { label: "Idle", value: formatPercent(cpu?.idle ?? null) },
  ];
  const memoryDetails = [
    { label: "Used", value: formatBytes(memory?.usedBytes ?? null) },
    { label: "Total", value: formatBytes(memory?.totalBytes ?? null) },
    { label: "Cached", value: formatBytes(memory?.cachedBytes ?? null) },
    { label: "Buffer", value: formatBytes(memory?.bufferBytes ?? null) },
  ];
  if (memory?.swap) {
    memoryDetails.push({
      label: "Swap",
      // A narrow card breaks the line at the slash, never inside a size.
      value: `${unbroken(formatBytes(memory.swap.usedBytes))} / ${unbroken(formatBytes(memory.swap.totalBytes))}`,
    });
  }

  return (
    <div className="resmon">
      <header className="resmon__header">
        <h2 className="resmon__heading">
          <Activity size={16} aria-hidden="true" /> Resource Monitor
        </h2>
        <button type="button" className="btn btn-ghost btn-icon" title="Refresh" onClick={refresh}>
          <RefreshCw size={14} />
        </button>
      </header>

      {error !== null && (
        <div className="resmon__error" role="alert">
          <CircleAlert size={14} aria-hidden="true" /> {error}
        </div>
      )}
      {notices.map(
        (notice) =>
          notice && (
            <div key={notice} className="resmon__kept" role="status">
              {notice}
            </div>
          ),
      )}

      <div className="resmon__gauges">
        <GaugeCard
          icon={<Cpu size={14} aria-hidden="true" />}
          label="CPU"
          value={cpu?.percent ?? null}
          tone={gaugeTone(cpu?.percent ?? null, "cpu")}
          details={cpuDetails}
          note={cpu ? undefined : missing}
        />
        <GaugeCard
          icon={<MemoryStick size={14} aria-hidden="true" />}
          label="Memory"
          value={memory?.percent ?? null}
          tone={gaugeTone(memory?.percent ?? null, "ram")}
          details={memoryDetails}
          note={memory ? undefined : missing}
        />
      </div>

      <div className="resmon__charts">
        <MiniChart title="CPU Usage" data={history.cpu.map((s) => s.value)} tone="cpu" suffix="%" max={100} />
        <MiniChart title="RAM Usage" data={history.ram.map((s) => s.value)} tone="ram" suffix="%" max={100} />
        <NetworkChart
          title="Network I/O"
          up={history.network.map((s) => s.tx)}
          down={history.network.map((s) => s.rx)}
        />
      </div>

      <div className="resmon__details">
        <Section title="Network Interfaces" icon={<Wifi size={14} aria-hidden="true" />}>
          {utilization === null ? (
            <p className="resmon__empty">{missing}</p>
          ) : interfaces.length === 0 ? (
            <p className="resmon__empty">No network data</p>
          ) : (
            <ul className="resmon__list">
              {interfaces.map((entry) => (
                <li key={entry.key} className="resmon-io">
                  <span className="resmon-io__name" title={entry.name}>
                    {entry.name}
                  </span>
                  <span className="resmon-io__flow resmon-tone--down">
                    <ArrowDown size={12} aria-hidden="true" /> RX {formatRate(entry.rx)}
                  </span>
                  <span className="resmon-io__flow resmon-tone--up">
                    <ArrowUp size={12} aria-hidden="true" /> TX {formatRate(entry.tx)}
                  </span>
                </li>
              ))}
            </ul>
          )}
        </Section>

        <Section title="Disk Activity" icon={<HardDrive size={14} aria-hidden="true" />}>
          {utilization === null ? (
            <p className="resmon__empty">{missing}</p>
          ) : disks.length === 0 ? (
            <p className="resmon__empty">No disk I/O data</p>
          ) : (
            <ul className="resmon__list">
              {disks.map((disk) => (
                <li key={disk.key} className="resmon-io resmon-io--disk">
                  <span className="resmon-io__name" title={disk.name}>
                    <Disc size={12} aria-hidden="true" /> {disk.name}
                  </span>
                  <span className="resmon-io__flow" title={opsText(disk.readOps) ?? undefined}>
                    Read {formatRate(disk.read)}
                  </span>
                  <span className="resmon-io__flow" title={opsText(disk.writeOps) ?? undefined}>
                    Write {formatRate(disk.write)}
                  </span>
                  {disk.busy !== null && (
                    <span className="resmon-io__busy">
                      <span className="resmon-io__bar">
                        <span style={{ width: `${Math.min(Math.max(disk.busy, 0), 100)}%` }} />
                      </span>
                      {Math.round(disk.busy)}% busy
                    </span>
                  )}
                </li>
              ))}
            </ul>
          )}
        </Section>
      </div>

      {storage === null ? (
        <Section title="Storage" icon={<Server size={14} aria-hidden="true" />}>
          <p className="resmon__empty">{missing}</p>
        </Section>
      ) : (
        <>
          {volumes.length > 0 && (
            <Section title="Storage Volumes" icon={<Server size={14} aria-hidden="true" />}>
              <div className="resmon__volumes">
                {volumes.map((volume) => (
                  <VolumeCard key={volume.key} volume={volume} />
                ))}
              </div>
            </Section>
          )}
          {physical.length > 0 && (
            <Section title="Physical Disks" icon={<HardDrive size={14} aria-hidden="true" />}>
              <div className="resmon__disks">
                {physical.map((disk) => (
                  <div key={disk.key} className="resmon__phys" aria-label={disk.name} role="group">
                    <div className="resmon__phys-head">
                      <span className="resmon__phys-name" title={disk.name}>
                        {disk.name}
                      </span>
                      <span className={`resmon__phys-status ${disk.statusClass}`}>{disk.status}</span>
                    </div>
                    <div className="resmon__phys-model" title={disk.model}>
                      {disk.model}
                    </div>
                    <div className="resmon__phys-facts">
                      {disk.sizeBytes !== null && <span>{formatBytes(disk.sizeBytes)}</span>}
                      {disk.temperature !== null && (
                        <span className={disk.hot ? "resmon__phys-temp resmon__phys-temp--hot" : "resmon__phys-temp"}>
                          <Thermometer size={12} aria-hidden="true" />
                          {disk.temperature}°C
                        </span>
                      )}
                      {disk.smart !== null && (
                        <span className={disk.smartOk ? "resmon__phys-smart--ok" : "resmon__phys-smart--warn"}>
                          S.M.A.R.T. {disk.smart}
                        </span>
                      )}
                    </div>
                  </div>
                ))}
              </div>
            </Section>
          )}
        </>
      )}
    </div>
  );
}
