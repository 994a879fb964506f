export interface TileCounts {
  total: number;
  running: number;
  stopped: number;
}

/** The Total, Running and Stopped tiles of a screen, in the screen's own CSS block. */
export function StatTiles({ block, counts }: { block: string; counts: TileCounts }) {
  const tile = (modifier: string, value: number, label: string) => (
    <div className={`${block}__stat${modifier ? ` ${block}__stat--${modifier}` : ""}`}>
      <span className={`${block}__stat-value`}>{value}</span>
      <span className={`${block}__stat-label`}>{label}</span>
    </div>
  );
  return (
    <div className={`${block}__stats`}>
      {tile("", counts.total, "Total")}
      {tile("running", counts.running, "Running")}
      {tile("stopped", counts.stopped, "Stopped")}
    </div>
  );
}
