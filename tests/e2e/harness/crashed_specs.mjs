// Names the test files of a finished run whose failures began with the web view's process
// dying under the driver ("session deleted because of page crash or hang"). Without a GPU the
// web process draws through Mesa's software rasteriser, which now and then faults in the
// compositor thread; the program then reloads its page, but the driver's session is gone and
// every later test of the file fails with it. Only those files are worth a second run: any
// other failure stands as it is.
//
//   node harness/crashed_specs.mjs RESULTS.json
// prints those files, one per line, and exits 0 when they are all the files that failed (a second
// run of them can settle the run), 1 otherwise.
import { readFileSync } from 'node:fs';

const crashMark = 'page crash or hang';

export function failedSpecs(results) {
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
    if (messages.some((message) => String(message).includes(crashMark))) crashed.push(file.name);
  }
  return { failed, crashed };
}

if (process.argv[2]) {
  const { failed, crashed } = failedSpecs(JSON.parse(readFileSync(process.argv[2], 'utf8')));
  for (const spec of crashed) console.log(spec);
  process.exitCode = crashed.length > 0 && crashed.length === failed.length ? 0 : 1;
}
