// Loaded before every test file: nothing a file started outlives it, and a web process that
// died under the driver is named in the results (see crashed_specs.mjs).
import { appendFile } from 'node:fs/promises';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { forgetWebProcessCrashes, stopAllPrograms, webProcessCrashesSeen } from './program.js';
import { stopAllServices } from './service.js';

beforeAll(() => {
  forgetWebProcessCrashes();
});

// A test that failed after a web process died says so beside its own failure.
afterEach((context) => {
  if (context.task.result?.state === 'fail' && webProcessCrashesSeen() > 0) {
    throw new Error("The web view's process crashed under the driver (page crash or hang) earlier in this file");
  }
});

// Registered first, so it runs after the file's own hooks: the file's programs are all
// stopped by then, and each has been asked whether its web process died.
afterAll(async ({}, file) => {
  await stopAllPrograms();
  await stopAllServices();
  const crashLog = process.env.ORVANE_E2E_CRASH_LOG;
  if (crashLog && webProcessCrashesSeen() > 0 && 'filepath' in file) {
    await appendFile(crashLog, `${file.filepath}\n`);
  }
});
