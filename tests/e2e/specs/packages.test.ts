// The Packages and Docker screens in the real program against the fake NAS with the demo
// scenario: a catalogue package installed in its three steps, with its progress shown while the
// install holds the NAS; a package stopped, started and uninstalled; the containers listed with
// their CPU and memory, one inspected, stopped, started and restarted.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { logInThroughRack, startDemoNas, type Program, type Service } from '../harness/index.js';

interface LoggedRequest {
  sequence: number;
  query?: Record<string, string>;
  form?: Record<string, string>;
}

function param(request: LoggedRequest, key: string): string | undefined {
  return request.query?.[key] ?? request.form?.[key];
}

describe('the Packages and Docker screens', () => {
  let nas: Service;
  let nasUrl = '';
  let program: Program;

  async function requestsSince(sequence: number): Promise<LoggedRequest[]> {
    const reply = await fetch(`${nasUrl}/__fake/log?since=${sequence}`);
    return ((await reply.json()) as { requests: LoggedRequest[] }).requests;
  }

  async function lastSequence(): Promise<number> {
    const all = await requestsSince(0);
    return all.length === 0 ? 0 : all[all.length - 1].sequence;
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

  async function open(title: string): Promise<void> {
    await (await program.browser.$(`button[title="${title}"]`)).click();
  }

  // The shared confirm dialog: waits for it with this title and presses the button of `variant`.
  async function confirm(title: RegExp, variant: 'info' | 'danger'): Promise<string> {
    const dialog = await program.browser.$('[role="alertdialog"]');
    await dialog.waitForExist({ timeout: 60_000 });
    await program.browser.waitUntil(async () => title.test(await (await dialog.$('h3')).getText()), {
      timeout: 60_000,
      timeoutMsg: `No dialog titled ${title}`,
    });
    const message = await (await dialog.$('p')).getText();
    await (await dialog.$(`.confirm-dialog__btn--${variant}`)).click();
    await dialog.waitForExist({ timeout: 5_000, reverse: true });
    return message;
  }

  async function packageCard(id: string) {
    return program.browser.$(`.package-card[data-package="${id}"]`);
  }

  // A package card's buttons show while the pointer is over the card.
  async function pressOnPackage(id: string, label: 'Start' | 'Stop' | 'Uninstall'): Promise<void> {
    const card = await packageCard(id);
    await card.scrollIntoView({ block: 'center' });
    await card.moveTo();
    await (await card.$(`button[title="${label}"]`)).click();
  }

  async function isRunning(id: string): Promise<boolean> {
    return ((await (await packageCard(id)).getAttribute('class')) ?? '').includes('package-card--running');
  }

  async function containerCard(name: string) {
    return program.browser.$(`.docker-card[data-container="${name}"]`);
  }

  async function containerRunning(name: string): Promise<boolean> {
    return ((await (await containerCard(name)).getAttribute('class')) ?? '').includes('docker-card--running');
  }

  beforeAll(async () => {
    const started = await startDemoNas();
    nas = started.service;
    nasUrl = started.url;
    program = await logInThroughRack(started, 'packages');
    await waitForText(/Synology DS923\+/);
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it('lists the installed packages, running ones first, and installs a catalogue package', async () => {
    await open('Packages');
    await (await packageCard('TextEditor')).waitForExist({ timeout: 30_000 });
    await waitForText(/Running \(9\)/i);
    expect(await text()).toMatch(/Stopped \(3\)/i);

    await (await program.browser.$('button[role="tab"]*=All Packages')).click();
    const entry = await program.browser.$('.server-card[data-package="NoteStation"]');
    await entry.waitForExist({ timeout: 30_000 });
    expect(await (await program.browser.$('.server-card[data-package="TextEditor"]')).getText()).toContain('Installed');
    expect(await text()).not.toContain('Chat Server'); // a beta entry

    const before = await lastSequence();
    await (await entry.$('button*=Install')).click();
    expect(await confirm(/^Install Note Station\?$/, 'info')).toBe('Take notes, keep to-do lists and share them.');

    // While the install holds the NAS, its card and the frame's line say how far it has come.
    await (await entry.$('.server-card__progress')).waitForExist({ timeout: 10_000 });
    const busy = await program.browser.$('.nas-busy');
    await busy.waitForExist({ timeout: 10_000 });
    await program.browser.waitUntil(async () => /Installing package NoteStation: downloading/.test(await busy.getText()), {
      timeout: 15_000,
      timeoutMsg: 'The busy line never named the download',
    });
    await entry.scrollIntoView({ block: 'center' });
    await new Promise((resolve) => setTimeout(resolve, 500)); // the web view paints the line first
    await program.screenshot('packages-installing');

    expect(await confirm(/^Installed!$/, 'info')).toBe('Note Station has been successfully installed.');
    await (await entry.$('span*=Installed')).waitForExist({ timeout: 10_000 });
    await busy.waitForExist({ timeout: 10_000, reverse: true });

    // Step 1, the download checks, step 3; every value the install API reads as JSON quoted.
    const sent = (await requestsSince(before)).filter((request) => param(request, 'api')?.startsWith('SYNO.Core.Package.Installation'));
    expect(sent.map((request) => param(request, 'method'))).toEqual(['install', 'check', 'check', 'check', 'install']);
    expect(param(sent[0], 'name')).toBe('"NoteStation"');
    expect(param(sent[0], 'url')).toBe('"https://packages.example.com/NoteStation-2.6.5-10360.spk"');
    expect(param(sent[0], 'checksum')).toBe('"9a0364b9e99bb480dd25e1f0284c8555"');
    expect(param(sent[4], 'volume')).toBe('"/volume1"');

    await (await program.browser.$('button[role="tab"]*=Installed')).click();
    await (await packageCard('NoteStation')).waitForExist({ timeout: 10_000 });
    await program.screenshot('packages-installed');
  });

  it('reports an install the NAS refuses as a failure with its code', async () => {
    await (await program.browser.$('button[role="tab"]*=All Packages')).click();
    const entry = await program.browser.$('.server-card[data-package="CommunityMonitor"]');
    await entry.waitForExist({ timeout: 10_000 });
    await (await entry.$('button*=Install')).click();
    await confirm(/^Install /, 'info');
    expect(await confirm(/^Installation Failed$/, 'danger')).toMatch(/^Error code: 289/);
    await (await program.browser.$('button[role="tab"]*=Installed')).click();
    expect(await (await packageCard('CommunityMonitor')).isExisting()).toBe(false);
  });

  it('stops and starts a package, and the Docker screen follows its container package', async () => {
    await (await packageCard('ContainerManager')).waitForExist({ timeout: 10_000 });
    expect(await isRunning('ContainerManager')).toBe(true);
    await pressOnPackage('ContainerManager', 'Stop');
    await program.browser.waitUntil(async () => !(await isRunning('ContainerManager')), {
      timeout: 15_000,
      timeoutMsg: 'The package never showed as stopped',
    });

    await open('Docker');
    await waitForText(/Docker Not Available/);
    await program.screenshot('docker-not-available');

    await open('Packages');
    await (await packageCard('ContainerManager')).waitForExist({ timeout: 30_000 });
    await pressOnPackage('ContainerManager', 'Start');
    await program.browser.waitUntil(async () => isRunning('ContainerManager'), {
      timeout: 15_000,
      timeoutMsg: 'The package never showed as running',
    });
  });

  it('uninstalls a package after asking', async () => {
    const before = await lastSequence();
    await pressOnPackage('TextEditor', 'Uninstall');
    await confirm(/^Uninstall Text Editor\?$/, 'danger');
    expect(await confirm(/^Uninstalled$/, 'info')).toBe('Text Editor has been successfully removed.');
    await (await packageCard('TextEditor')).waitForExist({ timeout: 10_000, reverse: true });
    const uninstalls = (await requestsSince(before)).filter((request) => param(request, 'api') === 'SYNO.Core.Package.Uninstallation');
    expect(uninstalls.map((request) => param(request, 'id'))).toEqual(['TextEditor']);
  });

  it('lists the containers with CPU and memory, inspects one, stops, starts and restarts it', async () => {
    await open('Docker');
    const card = await containerCard('homeassistant');
    await card.waitForExist({ timeout: 30_000 });
    await program.browser.waitUntil(async () => (await card.getText()).includes('CPU'), {
      timeout: 15_000,
      timeoutMsg: 'The card never showed its figures',
    });
    const shown = await card.getText();
    expect(shown).toMatch(/\d+\.\d%/);
    expect(shown).toMatch(/\d+ MB/);
    expect(shown).toMatch(/Up 21d \d+h/); // 1,893,000 s and counting
    expect(await text()).toMatch(/Running \(5\)/i);
    expect(await text()).toMatch(/Stopped \(2\)/i);
    expect(await (await containerCard('postgres')).isExisting()).toBe(true); // listed under Names

    await (await card.$('button[title="Details"]')).click();
    const details = await program.browser.$('aside.docker-details');
    await details.waitForExist({ timeout: 10_000 });
    await program.browser.waitUntil(async () => (await details.getText()).includes('8123'), {
      timeout: 15_000,
      timeoutMsg: 'The details never showed the ports',
    });
    await program.screenshot('docker-details');
    await (await details.$('button[title="Close"]')).click();

    await (await card.$('button[title="Stop"]')).click();
    await program.browser.waitUntil(async () => !(await containerRunning('homeassistant')), {
      timeout: 15_000,
      timeoutMsg: 'The container never showed as stopped',
    });
    expect(await card.getText()).not.toContain('CPU');

    await (await (await containerCard('homeassistant')).$('button[title="Start"]')).click();
    await program.browser.waitUntil(async () => containerRunning('homeassistant'), {
      timeout: 15_000,
      timeoutMsg: 'The container never showed as running again',
    });

    const before = await lastSequence();
    await (await (await containerCard('homeassistant')).$('button[title="Restart"]')).click();
    await program.browser.waitUntil(
      async () =>
        (await requestsSince(before)).filter((request) => param(request, 'method') === 'start').length > 0,
      { timeout: 15_000, timeoutMsg: 'The restart never reached the NAS' },
    );
    const actions = (await requestsSince(before))
      .filter((request) => param(request, 'api') === 'SYNO.Docker.Container' && param(request, 'method') !== 'list')
      .map((request) => `${param(request, 'method')} ${param(request, 'name')}`);
    expect(actions).toEqual(['stop "homeassistant"', 'start "homeassistant"']);
    await program.browser.waitUntil(async () => containerRunning('homeassistant'), { timeout: 15_000 });
    await program.screenshot('docker-containers');
  });
});
