// Names the test files of a finished run that failed after the web view's process died under
// the driver. Without a GPU the web process draws through Mesa's software rasteriser, which now
// and then faults in the compositor thread; the program then reloads its page, but the driver's
// session is lost or finds the first screen, and every later test of the file fails with it.
// Only those files are worth a second run: any other failure stands as it is.
//
// A file counts as such when one of its failures says "page crash or hang" (the driver's word
// for it, and the harness's beside a failed test once a program of the file reported its web
// process gone), or when the harness listed it in the crash log (setup.ts), which also covers a
// failure in a file's own set-up.
//
//   node harness/crashed_specs.mjs RESULTS.json [CRASH_LOG]
// prints those files, one per line, and exits 0 when they are all the files that failed (a second
// run of them can settle the run), 1 otherwise.
import { readFileSync } from 'node:fs';

const crashMark = 'page crash or hang';

export function failedSpecs(results, crashLogged = new Set()) {
  const failed = [];
  const crashed = [];
  for (const file of results.testResults ?? []) {
    const failures = (file.assertionResults ?? []).filter((test) => test.status === 'failed');
    if (failures.length === 0 && file.status !== 'failed') continue;
    failed.push(file.name);
    const messages = [
      ...failures.flatMap((test) => test.failureMessages ?? []),
      file.message ?? '',
    ];
    if (crashLogged.has(file.name) || messages.some((message) => String(message).includes(crashMark))) {
      crashed.push(file.name);
    }
  }
  return { failed, crashed };
}

function readCrashLog(file) {
  if (!file) return new Set();
  try {
    return new Set(readFileSync(file, 'utf8').split('\n').filter(Boolean));
  } catch {
    return new Set(); // no file: nothing crashed
  }
}

if (process.argv[2]) {
  const results = JSON.parse(readFileSync(process.argv[2], 'utf8'));
  const { failed, crashed } = failedSpecs(results, readCrashLog(process.argv[3]));
  for (const spec of crashed) console.log(spec);
  process.exitCode = crashed.length > 0 && crashed.length === failed.length ? 0 : 1;
}
