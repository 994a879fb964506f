// Where the harness finds what it drives. Every path can be overridden from the environment,
// so a build folder other than build/ works too (ORVANE_BUILD_DIR, as for scripts/*.sh).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const e2eRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const repoRoot = path.resolve(e2eRoot, '..', '..');
export const buildDir = path.resolve(repoRoot, process.env.ORVANE_BUILD_DIR ?? 'build');

export const programBinary = process.env.ORVANE_BINARY ?? path.join(buildDir, 'orvane');
export const shellProbeBinary =
  process.env.ORVANE_SHELL_PROBE ?? path.join(buildDir, 'platform', 'shell', 'tests', 'shell_probe');
export const fakeDsmBinary =
  process.env.ORVANE_FAKE_DSM ?? path.join(buildDir, 'tests', 'fake_dsm', 'fake_dsm_server');

export const artifactsDir = path.join(e2eRoot, 'artifacts');

export interface DriverAddress {
  hostname: string;
  port: number;
}

// run.sh starts one WebKitWebDriver for the whole run and names its port here.
export function driverAddress(): DriverAddress {
  const port = Number(process.env.ORVANE_E2E_DRIVER_PORT);
  if (!Number.isInteger(port) || port <= 0) {
    throw new Error('ORVANE_E2E_DRIVER_PORT is not set: run the suite through tests/e2e/run.sh');
  }
  return { hostname: '127.0.0.1', port };
}
