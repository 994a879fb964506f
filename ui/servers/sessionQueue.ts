// The backend keeps one NAS session for the whole program, and every login replaces it. Each
// piece of work that logs in or out (a connect, one server of the start-up check, a Test with
// whatever it takes to put the active server's session back) runs here alone, in the order it
// was asked for, so that what one of them installed is never ended or replaced by another half
// way through.

type Job = () => Promise<void>;

let tail: Promise<void> = Promise.resolve();

export function runSessionJob(job: Job): Promise<void> {
  const run = tail.then(job);
  // A failed job must not stop the ones queued behind it; its caller still sees the failure.
  tail = run.catch(() => undefined);
  return run;
}

/** Forgets whatever is queued; for tests that leave a job waiting on purpose. */
export function resetSessionQueue(): void {
  tail = Promise.resolve();
}
