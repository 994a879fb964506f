// The fake NAS with the demo scenario, and a program logged in to it through the server rack
// with the scenario's administrator, as a user who added it in the Add Server dialog would be.
import path from 'node:path';
import { fakeDsmBinary, repoRoot } from './paths.js';
import { launchProgram, type Program } from './program.js';
import { startService, type Service } from './service.js';

export const demoScenario = path.join(repoRoot, 'tests', 'fake_dsm', 'demo_scenario.json');

export interface DemoNas {
  service: Service;
  /** http://127.0.0.1:port, also the base of the fake's `/__fake/` control routes. */
  url: string;
  port: number;
}

export async function startDemoNas(): Promise<DemoNas> {
  const started = await startService(fakeDsmBinary, {
    args: ['--scenario', demoScenario, '--only', 'http'],
    ready: /"http":\s*(\d+)/,
  });
  const port = Number(started.ready[1]);
  return { service: started.service, url: `http://127.0.0.1:${port}`, port };
}

/**
 * The demo NAS as `scripts/run.sh --demo` sets it up: on a network of its own (a veth pair, its
 * end in a network namespace of its own) at `address`, which the program's scan finds. Only
 * inside the suite's own namespace, as root; stopping it takes the network down.
 */
export interface DemoNetwork {
  service: Service;
  address: string;
}

export async function startDemoNetwork(): Promise<DemoNetwork> {
  const started = await startService(path.join(repoRoot, 'scripts', 'demo_network.sh'), {
    args: [fakeDsmBinary, demoScenario],
    ready: /is running at (\S+)\./,
    timeoutMs: 30_000,
  });
  return { service: started.service, address: started.ready[1] };
}

/** A program whose store holds the server "Atelier" (the demo NAS), after a click on its card. */
export async function logInThroughRack(nas: DemoNas, label: string): Promise<Program> {
  const first = await launchProgram({ label });
  const saved = [
    {
      id: 'nas-1760000000000',
      name: 'Atelier',
      host: '127.0.0.1',
      port: nas.port,
      protocol: 'http',
      username: 'demo',
      password: 'demo-password',
      model: 'DS923+',
      dsm_version: null,
      serial: null,
      status: 'offline',
      is_admin: true,
      updatedAt: new Date().toISOString(),
    },
  ];
  await first.invoke('secure_save', { userUid: 'local-desktop', key: 'nas_connections', data: JSON.stringify(saved) });
  const program = await first.restart();
  const card = await program.browser.$('[role="button"][aria-label="Atelier"]');
  await card.waitForExist({ timeout: 30_000 });
  await card.click();
  return program;
}
