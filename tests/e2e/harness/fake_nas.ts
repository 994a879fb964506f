// The fake DSM server as a NAS the program logs in to: started with a scenario, steered through
// its control endpoints, and a saved server for it in the program's store so that one click on
// its rack card logs in.
import { launchProgram, type Program } from './program.js';
import { fakeDsmBinary } from './paths.js';
import { startService, type Service } from './service.js';

export interface LoggedRequest {
  sequence: number;
  path?: string;
  query?: Record<string, string>;
  form?: Record<string, string>;
}

export function apiOf(request: LoggedRequest): string | undefined {
  return request.query?.api ?? request.form?.api;
}

export class FakeNas {
  constructor(
    readonly service: Service,
    readonly port: number,
  ) {}

  get url(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  async control<T>(route: string, body?: unknown): Promise<T> {
    const reply = await fetch(`${this.url}/__fake/${route}`, {
      method: body === undefined ? 'GET' : 'POST',
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return (await reply.json()) as T;
  }

  async requests(): Promise<LoggedRequest[]> {
    return (await this.control<{ requests: LoggedRequest[] }>('log?since=0')).requests;
  }

  async count(api: string): Promise<number> {
    return (await this.requests()).filter((request) => apiOf(request) === api).length;
  }

  stop(): Promise<void> {
    return this.service.stop();
  }
}

/** A fake NAS on plain http with the scenario file at `scenarioPath`. */
export async function startFakeNas(scenarioPath: string): Promise<FakeNas> {
  const started = await startService(fakeDsmBinary, {
    args: ['--scenario', scenarioPath, '--only', 'http'],
    ready: /"http":\s*(\d+)/,
  });
  return new FakeNas(started.service, Number(started.ready[1]));
}

export interface SavedAccount {
  /** The rack card's name. */
  name: string;
  username: string;
  password: string;
  model: string;
  isAdmin: boolean;
}

/**
 * Starts the program with one saved server for `nas`, as the Add Server dialog leaves it, and
 * logs in by clicking its card.
 */
export async function logInThroughRack(nas: FakeNas, account: SavedAccount, label: string): Promise<Program> {
  const first = await launchProgram({ label });
  const saved = [
    {
      id: 'nas-1760000000000',
      name: account.name,
      host: '127.0.0.1',
      port: nas.port,
      protocol: 'http',
      username: account.username,
      password: account.password,
      model: account.model,
      dsm_version: null,
      serial: null,
      status: 'offline',
      is_admin: account.isAdmin,
      updatedAt: new Date().toISOString(),
    },
  ];
  await first.invoke('secure_save', { userUid: 'local-desktop', key: 'nas_connections', data: JSON.stringify(saved) });
  const program = await first.restart();
  const card = await program.browser.$(`[role="button"][aria-label="${account.name}"]`);
  await card.waitForExist({ timeout: 30_000 });
  await card.click();
  return program;
}

export function screenText(program: Program): Promise<string> {
  return program.browser.execute(() => document.body.innerText);
}

export async function waitForText(program: Program, pattern: RegExp, timeout = 30_000): Promise<void> {
  await program.browser.waitUntil(async () => pattern.test(await screenText(program)), {
    timeout,
    interval: 200,
    timeoutMsg: `The screen never showed ${pattern}`,
  });
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** When each new request of `api` arrived, watched from now for `ms`. */
export async function arrivals(nas: FakeNas, api: string, ms: number): Promise<number[]> {
  const seen: number[] = [];
  let known = await nas.count(api);
  const end = Date.now() + ms;
  while (Date.now() < end) {
    await sleep(250);
    const now = await nas.count(api);
    for (; known < now; ++known) seen.push(Date.now());
  }
  return seen;
}
