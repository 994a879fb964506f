// The Resource Monitor and the Log Center against the fake NAS with the demo scenario, whose
// utilization swings from one request to the next: the screens show the scenario's figures,
// the charts move, polling runs every 5 s only while the Resource Monitor is shown, a transient
// refusal keeps the last figures, and the Log Center lists the scenario's logs and connections.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  arrivals,
  logInToSavedNas,
  repoRoot,
  screenText,
  sleep,
  startFakeNas,
  waitForText,
  type FakeNas,
  type Program,
} from '../harness/index.js';

const demoScenario = path.join(repoRoot, 'tests', 'fake_dsm', 'demo_scenario.json');
const utilizationApi = 'SYNO.Core.System.Utilization';

interface DemoUtilization {
  cpu: { user_load: number; system_load: number };
  network: Array<{ device: string; rx: number; tx: number }>;
  disk: { disk: Array<{ device: string; read_byte: number; write_byte: number }> };
}

const demo = JSON.parse(readFileSync(demoScenario, 'utf8')) as {
  utilization: DemoUtilization;
  utilization_swing: number[];
  logs: { count: number; lines: Array<{ descr: string }> };
  connections: unknown[];
};

// The rate texts the screen writes, as the page's formatter does (binary units, one decimal
// from KB/s up).
function rateText(bytes: number): string {
  const units = ['B/s', 'KB/s', 'MB/s', 'GB/s'];
  let index = 0;
  while (index < units.length - 1 && bytes >= 1024 ** (index + 1)) index += 1;
  const value = bytes / 1024 ** index;
  return `${index === 0 ? Math.round(value) : value.toFixed(1)} ${units[index]}`;
}

// What each step of the swing shows: the fake rounds every scaled figure to a whole number.
const steps = demo.utilization_swing.map((factor) => {
  const scale = (value: number) => Math.round(value * factor);
  const { cpu, network, disk } = demo.utilization;
  const total = network.find((entry) => entry.device === 'total')!;
  return {
    cpu: `${(scale(cpu.user_load) + scale(cpu.system_load)).toFixed(1)}%`,
    down: rateText(scale(total.rx)),
    up: rateText(scale(total.tx)),
    firstDiskRead: `Read ${rateText(scale(disk.disk[0].read_byte))}`,
  };
});

describe('the Resource Monitor and the Log Center', () => {
  let nas: FakeNas;
  let program: Program;

  const $ = (selector: string) => program.browser.$(selector);
  const textOf = async (selector: string) => (await $(selector).getText()).trim();
  const goTo = async (label: string) => (await $(`button[title="${label}"]`)).click();

  async function chart(name: string): Promise<{ points: number; path: string }> {
    const svg = await $(`section[aria-label="${name}"] svg.resmon-chart__plot`);
    const points = Number(await svg.getAttribute('data-points'));
    const line = await svg.$('.resmon-chart__line');
    return { points, path: (await line.isExisting()) ? ((await line.getAttribute('d')) ?? '') : '' };
  }

  // The texts that stick out of their card (or of the screen when `cards` finds none): none,
  // when the screen fits the window.
  async function sticksOut(screenSelector: string, cards: string): Promise<string[]> {
    return program.browser.execute(
      (screenSel, cardSel) => {
        const root = document.querySelector(screenSel);
        if (!root) return ['no screen'];
        const out: string[] = [];
        if (root.scrollWidth > root.clientWidth + 1) out.push(`${screenSel} scrolls sideways`);
        for (const card of Array.from(root.querySelectorAll(cardSel))) {
          const edge = card.getBoundingClientRect();
          for (const element of Array.from(card.querySelectorAll('*'))) {
            const box = element.getBoundingClientRect();
            if (box.width > 0 && (box.right > edge.right + 1 || box.left < edge.left - 1))
              out.push((element.textContent ?? '').trim().slice(0, 40) || element.tagName);
          }
        }
        return out;
      },
      screenSelector,
      cards,
    );
  }

  beforeAll(async () => {
    nas = await startFakeNas(demoScenario);
    program = await logInToSavedNas(
      nas,
      { name: 'Atelier', username: 'demo', password: 'demo-password', model: 'DS923+', isAdmin: true },
      'monitor',
    );
    await waitForText(program, /Synology DS923\+/);
    await goTo('Resource Monitor');
    await waitForText(program, /Network Interfaces/);
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it("shows the scenario's CPU, memory, network and disk rates, and its charts move", async () => {
    const cpu = await textOf('section[aria-label="CPU"] .resmon-gauge__value');
    expect(steps.map((step) => step.cpu)).toContain(cpu);
    expect(await textOf('section[aria-label="Memory"] .resmon-gauge__value')).toBe('3.9%');
    const [down, up] = await program.browser.$$('section[aria-label="Network I/O"] .resmon-chart__flow');
    expect(steps.map((step) => step.down)).toContain((await down.getText()).trim());
    expect(steps.map((step) => step.up)).toContain((await up.getText()).trim());

    const shown = await screenText(program);
    for (const name of ['eth0', 'eth1', 'sata1', 'sata4', 'Volume 1', 'Volume 2', 'Drive 4', 'ST8000VN004-3CP101'])
      expect(shown).toContain(name);
    const [firstRead] = await program.browser.$$('section[aria-label="Disk Activity"] .resmon-io__flow');
    expect(steps.map((step) => step.firstDiskRead)).toContain((await firstRead.getText()).trim());
    expect(shown).toContain('Swap');
    expect(shown).not.toMatch(/\btotal\b/);

    const before = { cpu: await chart('CPU Usage'), network: await chart('Network I/O') };
    // Two more polls, 5 s apart. A poll that runs long on a busy machine makes the next tick
    // wait (polls never overlap), so the charts get up to 20 s for them.
    let after = before;
    const deadline = Date.now() + 20_000;
    do {
      await sleep(1_000);
      after = { cpu: await chart('CPU Usage'), network: await chart('Network I/O') };
    } while (after.cpu.points < before.cpu.points + 2 && Date.now() < deadline);
    expect(after.cpu.points).toBeGreaterThanOrEqual(before.cpu.points + 2);
    expect(after.cpu.path).not.toBe(before.cpu.path);
    expect(after.network.path).not.toBe(before.network.path);
  });

  it('keeps the last figures through a transient refusal of the utilization', async () => {
    await waitForText(program, /\d+\.\d%/);
    await nas.control('faults', { api: utilizationApi, action: 'dsm_error', code: 1055, times: 1 });
    await waitForText(program, /did not give its utilization at the last refresh/, 15_000);
    const cpu = await textOf('section[aria-label="CPU"] .resmon-gauge__value');
    expect(steps.map((step) => step.cpu)).toContain(cpu);
    await program.browser.waitUntil(async () => !/did not give its utilization/.test(await screenText(program)), {
      timeout: 15_000,
      interval: 200,
      timeoutMsg: 'The kept-figures notice stayed after the NAS answered again',
    });
  });

  it('fits the smallest window', async () => {
    await program.browser.setWindowSize(960, 640);
    try {
      await sleep(500);
      await program.screenshot('resource-monitor-960x640');
      expect(await sticksOut('.resmon', '.resmon-gauge, .resmon-chart, .resmon__section, .vol-card, .resmon__phys')).toEqual([]);
    } finally {
      await program.browser.setWindowSize(1280, 800);
    }
  });

  it('polls every 5 s while shown and not at all after leaving it', async () => {
    const seen = await arrivals(nas, utilizationApi, 16_500);
    expect(seen.length).toBeGreaterThanOrEqual(3);
    for (let i = 1; i < seen.length; ++i) {
      expect(seen[i] - seen[i - 1]).toBeGreaterThan(3_500);
      expect(seen[i] - seen[i - 1]).toBeLessThan(6_500);
    }
    await program.screenshot('resource-monitor');
    await program.browser.execute(() => document.querySelector('.resmon')?.scrollTo(0, 10_000));
    await program.screenshot('resource-monitor-storage');
    await goTo('File Station');
    expect(await arrivals(nas, utilizationApi, 8_000)).toHaveLength(0);
    await goTo('Resource Monitor');
    await waitForText(program, /Network Interfaces/);
  });

  it("lists the scenario's logs and connections", async () => {
    await goTo('Log Center');
    await waitForText(program, /Recent Logs \(20\)/);
    const counter = async (name: string) => textOf(`[role="group"][aria-label="${name}"] .log-center__counter-value`);
    expect(await counter('Total Logs')).toBe(String(demo.logs.count));
    // The scenario's connections and the program's own session.
    expect(await counter('Connections')).toBe(String(demo.connections.length + 1));
    const shown = await screenText(program);
    expect(shown).toContain(demo.logs.lines[0].descr);
    expect(Number(await counter('Info')) + Number(await counter('Warnings')) + Number(await counter('Errors'))).toBe(200);
    expect(Number(await counter('Errors'))).toBeGreaterThan(0);
    await program.screenshot('log-center');

    await (await $('button[role="tab"]=System Logs')).click();
    await waitForText(program, new RegExp(`${demo.logs.count} items`));
    expect(await program.browser.$$('.log-table tbody tr')).toHaveLength(200);

    await (await $('button[role="tab"]=Connections')).click();
    await waitForText(program, /\d+ active/);
    const people = await screenText(program);
    expect(people).toContain('127.0.0.1 · DSM');
    expect(people).toContain('192.168.1.31 · SMB');
    expect(people).toContain('backup');
    await program.screenshot('log-center-connections');

    await program.browser.setWindowSize(960, 640);
    try {
      await (await $('button[role="tab"]=Overview')).click();
      await sleep(500);
      await program.screenshot('log-center-960x640');
      expect(await sticksOut('.log-center', '.log-center__counter, .log-table, .log-center__connection')).toEqual([]);
    } finally {
      await program.browser.setWindowSize(1280, 800);
    }
  });

  it('says so when a load fails, instead of showing an empty log', async () => {
    await nas.control('faults', { api: 'SYNO.Core.SyslogClient.Log', action: 'html_502', times: 1 });
    await (await $('button=Refresh')).click();
    await waitForText(program, /JSON parse error/, 15_000);
    expect(await screenText(program)).not.toContain('No logs found');
  });
});
