// The Dashboard against the fake NAS with the demo scenario: logged in through the server rack,
// it shows the NAS's figures, refreshes every 10 s only while shown, and says so when the NAS
// does not answer without holding up other commands.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { logInThroughRack, startDemoNas, type Program, type Service } from '../harness/index.js';

const infoApi = 'SYNO.DSM.Info';

interface LoggedRequest {
  sequence: number;
  query?: Record<string, string>;
  form?: Record<string, string>;
}

function apiOf(request: LoggedRequest): string | undefined {
  return request.query?.api ?? request.form?.api;
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

describe('the Dashboard', () => {
  let nas: Service;
  let nasUrl = '';
  let program: Program;

  async function control<T>(route: string, body?: unknown): Promise<T> {
    const reply = await fetch(`${nasUrl}/__fake/${route}`, {
      method: body === undefined ? 'GET' : 'POST',
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return (await reply.json()) as T;
  }

  async function requests(): Promise<LoggedRequest[]> {
    return (await control<{ requests: LoggedRequest[] }>('log?since=0')).requests;
  }

  async function infoRequests(): Promise<number> {
    return (await requests()).filter((request) => apiOf(request) === infoApi).length;
  }

  async function text(): Promise<string> {
    return program.browser.execute(() => document.body.innerText);
  }

  async function waitForText(pattern: RegExp, timeout = 30_000): Promise<void> {
    await program.browser.waitUntil(async () => pattern.test(await text()), {
      timeout,
      interval: 200,
      timeoutMsg: `The screen never showed ${pattern}`,
    });
  }

  // When each new SYNO.DSM.Info request arrived, watched from here for `ms`.
  async function infoArrivals(ms: number): Promise<number[]> {
    const arrivals: number[] = [];
    let seen = await infoRequests();
    const end = Date.now() + ms;
    while (Date.now() < end) {
      await sleep(250);
      const now = await infoRequests();
      for (; seen < now; ++seen) arrivals.push(Date.now());
    }
    return arrivals;
  }

  beforeAll(async () => {
    const started = await startDemoNas();
    nas = started.service;
    nasUrl = started.url;
    program = await logInThroughRack(started, 'dashboard');
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it("shows the scenario's model, DSM version, utilization, volumes, disks and packages", async () => {
    await waitForText(/Synology DS923\+/);
    await waitForText(/Synology Photos/);
    const shown = await text();
    expect(shown).toContain('DSM 7.2.1-69057 Update 5');
    expect(shown).toContain('ONLINE');
    expect(shown).toContain('HEALTHY');
    expect(shown).toContain('17%'); // CPU 12 + 5
    expect(shown).toContain('Download 1800 KB/s'); // the total entry, not twice it
    expect(shown).toContain('volume_1');
    expect(shown).toContain('volume_2');
    expect(shown).toContain('Seagate ST8000VN004-3CP101');
    expect(shown).toContain('WDC WD40EFPX-68C6CN0');
    expect(shown).toContain('Hyper Backup');
    expect(shown).not.toContain('Text Editor'); // the twelfth package
    await program.screenshot('dashboard-demo');
  });

  it('refreshes every 10 s while shown and not at all after leaving it', async () => {
    const arrivals = await infoArrivals(25_000);
    expect(arrivals.length).toBeGreaterThanOrEqual(2);
    for (let i = 1; i < arrivals.length; ++i) {
      const gap = arrivals[i] - arrivals[i - 1];
      expect(gap).toBeGreaterThan(8_000);
      expect(gap).toBeLessThan(12_500);
    }

    await (await program.browser.$('button[title="File Station"]')).click();
    expect(await infoArrivals(12_000)).toHaveLength(0);
    await (await program.browser.$('button[title="Dashboard"]')).click();
    await waitForText(/Synology DS923\+/);
  });

  it('says the figures could not be read while the NAS does not answer, without starving other commands', async () => {
    // The next information request is held for 30 s, so that poll stays in flight.
    const infoBefore = await infoRequests();
    await control('faults', { api: infoApi, action: 'answer', delay_ms: 30_000, times: 1 });
    await program.browser.waitUntil(async () => (await infoRequests()) > infoBefore, {
      timeout: 15_000,
      interval: 200,
      timeoutMsg: 'No poll reached the NAS',
    });
    await waitForText(/the figures could not be read/, 25_000);
    const stalled = await text();
    expect(stalled).not.toContain('ONLINE');
    expect(stalled).not.toContain('HEALTHY');

    // The proxy port does not wait for the session at all.
    const before = Date.now();
    expect(typeof (await program.invoke('get_proxy_port'))).toBe('number');
    expect(Date.now() - before).toBeLessThan(3_000);

    // Another NAS command waits only for the one poll in flight: no later poll gets in ahead.
    const sentAt = (await requests()).length;
    const asked = Date.now();
    const list = await program.invoke<{ success: boolean }>('package_list_installed');
    expect(list.success).toBe(true);
    expect(Date.now() - asked).toBeLessThan(30_000);
    // The poll in flight ends with its own package list; ours is the next one. A later poll may
    // already have followed ours (the held answer comes back on a tick), so ours is not the last.
    const after = (await requests()).slice(sentAt).map(apiOf);
    const packageLists = after.flatMap((api, index) => (api === 'SYNO.Core.Package' ? [index] : []));
    expect(packageLists.length).toBeGreaterThanOrEqual(2);
    const ours = packageLists[1];
    expect(after.slice(0, ours).filter((api) => api === infoApi)).toHaveLength(0);

    await waitForText(/ONLINE/, 20_000);
    expect(await text()).not.toMatch(/could not be read/);
  });
});
