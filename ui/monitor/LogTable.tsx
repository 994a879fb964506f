import type { LogRow } from "./logCenter";

/** The log rows in the NAS's order; the header stays in view while the rows scroll. */
export function LogTable({ rows }: { rows: readonly LogRow[] }) {
  return (
    <div className="log-table">
      <table>
        <colgroup>
          <col style={{ width: 70 }} />
          <col style={{ width: 150 }} />
          <col style={{ width: 100 }} />
          <col />
        </colgroup>
        <thead>
          <tr>
            <th>Level</th>
            <th>Time</th>
            <th>User</th>
            <th>Event</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row, index) => (
            <tr key={index}>
              <td>
                <span className={`log-badge ${row.badge.className}`}>{row.badge.label}</span>
              </td>
              <td className="log-table__time">{row.time}</td>
              <td className="log-table__user" title={row.user}>
                {row.user}
              </td>
              <td>
                <span className="log-table__event" title={row.event}>
                  {row.event}
                </span>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
