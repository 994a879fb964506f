// Saved servers in the real program against the fake DSM server: adding one by address over
// HTTPS (its self-signed certificate trusted on first use), the rack, the NAS Account screen, a two-step account whose device is remembered, the
// list read back from the secure store after a restart, and logging out.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { fakeDsmBinary, launchProgram, startService, type Program, type Service } from '../harness/index.js';

interface FakePorts {
  http: number;
  https: number;
}

interface LoggedRequest {
  sequence: number;
  path: string;
  query: Record<string, string>;
  form: Record<string, string>;
}

const uiTimeout = { timeout: 20_000, interval: 100 };

describe('saved servers', () => {
  let fake: Service;
  let ports: FakePorts;
  let program: Program;

  const control = async <T>(name: string): Promise<T> => {
    const reply = await fetch(`http://127.0.0.1:${ports.http}/__fake/${name}`);
    return (await reply.json()) as T;
  };

  const authRequests = async (): Promise<LoggedRequest[]> => {
    const { requests } = await control<{ requests: LoggedRequest[] }>('log');
    return requests.filter((r) => (r.query.api ?? r.form.api) === 'SYNO.API.Auth');
  };

  const param = (request: LoggedRequest, key: string) => request.query[key] ?? request.form[key];

  const cards = () => program.browser.$$('.nas-sidebar__card');
  // WebDriver's visible-text reading comes back empty inside the rack's animated cards.
  const textOf = async (selector: string) => String(await program.browser.$(selector).getProperty('textContent'));

  const cardStatus = async (index: number) => {
    const card = (await cards())[index];
    const dot = await card.$('.nas-sidebar__card-status');
    return ((await dot.getAttribute('class')) ?? '').replace(/.*--/, '');
  };

  async function addServer(username: string, password: string, code?: string) {
    const { browser } = program;
    await browser.$('.nas-sidebar__add-btn').click();
    await browser.$('.nas-modal').waitForExist(uiTimeout);
    // The namespace has no private network: the scan ends with its error block.
    await browser.$('.nas-discovery__empty--error').waitForExist(uiTimeout);
    await browser.$('button*=Enter address manually').click();
    await browser.$('#m-addr').waitForExist(uiTimeout);
    await browser.$('#m-addr').setValue(`https://127.0.0.1:${ports.https}`);
    await browser.$('#m-user').setValue(username);
    await browser.$('#m-pass').setValue(password);
    return async () => {
      const before = (await authRequests()).length;
      await browser.$('.nas-modal__actions button[type=submit]').click();
      // The certificate is not verified: the dialog shows it before any password is sent.
      await browser.$('.nas-certificate').waitForExist(uiTimeout);
      const { fingerprint } = await control<{ fingerprint: string }>('info');
      expect(await textOf('.nas-certificate__fingerprint')).toBe(fingerprint);
      expect((await authRequests()).length).toBe(before);
      await program.screenshot(`servers-certificate-${username}`);
      await browser.$('button=Trust certificate').click();
      if (code !== undefined) {
        await browser.$('#m-otp').waitForExist(uiTimeout);
        await browser.$('#m-otp').setValue(code);
        await browser.$('.nas-modal__actions button[type=submit]').click();
      }
      await browser.$('.nas-modal').waitForExist({ ...uiTimeout, reverse: true });
    };
  }

  beforeAll(async () => {
    const started = await startService(fakeDsmBinary, {
      args: ['--bind', '127.0.0.1'],
      ready: /^\{.*"https".*\}$/m,
    });
    fake = started.service;
    ports = JSON.parse(started.ready[0]) as FakePorts;
    program = await launchProgram({ label: 'servers' });
    await program.browser.$('.nas-sidebar').waitForExist(uiTimeout);
  });

  afterAll(async () => {
    await program?.stop();
    await fake?.stop();
  });

  it('adds a server by address over HTTPS and connects to it', async () => {
    const { browser } = program;
    const connect = await addServer('admin', 'admin-pass');
    await program.screenshot('servers-dialog');
    await connect();

    await browser.$('.nas-sidebar__card--active').waitForExist(uiTimeout);
    const stored = JSON.parse(
      await program.invoke<string>('secure_load', { userUid: 'local-desktop', key: 'nas_connections' }),
    ) as Array<{ cert_fingerprint?: string }>;
    const { fingerprint } = await control<{ fingerprint: string }>('info');
    expect(stored[0].cert_fingerprint).toBe(fingerprint);
    expect(await cards().length).toBe(1);
    expect(await cardStatus(0)).toBe('online');
    expect(await textOf('.nas-sidebar__card-name')).toBe('fake-nas');
    expect(await textOf('.nas-sidebar__card-model')).toBe('DS920+');
    await browser.waitUntil(
      () => browser.execute(() => document.querySelector<HTMLImageElement>('.nas-sidebar__card-img img')?.complete === true),
      uiTimeout,
    );
    // Under load the web view paints a moment after the page has settled.
    await browser.pause(1500);
    await program.screenshot('servers-rack');
  });

  it('shows the account of the active server', async () => {
    const { browser } = program;
    await browser.$('button[title="NAS Account"]').click();
    await browser.$('.nas-account__grid').waitForExist(uiTimeout);
    const text = await textOf('.nas-account__grid');
    expect(text).toContain('admin');
    expect(text).toContain(`127.0.0.1:${ports.https}`);
    expect(text.toUpperCase()).toContain('ONLINE');
    expect(text.toUpperCase()).toContain('ADMIN');
    expect(text).toContain('DSM 7.2.1-69057 Update 5');
    await program.screenshot('servers-account');
  });

  it('asks a two-step account for its code once, then logs in with the remembered device', async () => {
    const { browser } = program;
    const connect = await addServer('otp', 'otp-pass', '123456');
    await connect();
    await browser.waitUntil(async () => (await cards().length) === 2, uiTimeout);

    const stored = JSON.parse(
      await program.invoke<string>('secure_load', { userUid: 'local-desktop', key: 'nas_connections' }),
    ) as Array<{ username: string; device_id?: string; sid?: string }>;
    expect(stored.find((n) => n.username === 'otp')?.device_id).toMatch(/.+/);
    expect(JSON.stringify(stored)).not.toContain('"sid"');

    // Away to the other server and back: the card's login sends the device token, no code.
    await (await cards())[0].click();
    await browser.waitUntil(async () => (await cardStatus(0)) === 'online', uiTimeout);
    const before = (await authRequests()).length;
    await (await cards())[1].click();
    await browser.waitUntil(
      async () => ((await (await cards())[1].getAttribute('class')) ?? '').includes('--active'),
      uiTimeout,
    );
    const login = (await authRequests()).slice(before).find((r) => param(r, 'method') === 'login');
    expect(login && param(login, 'account')).toBe('otp');
    expect(login && param(login, 'otp_code')).toBeUndefined();
    expect(login && param(login, 'device_id')).toBeDefined();
    expect(await cardStatus(1)).toBe('online');
  });

  it('still lists both servers after a restart, read back from the secure store on disk', async () => {
    program = await program.restart();
    const storeFolder = path.join(program.home.dataHome, 'com.orvane.desktop');
    const storeFile = path.join(storeFolder, 'localdesktop.enc');
    expect(existsSync(path.join(storeFolder, '.master.key'))).toBe(true);
    expect(existsSync(storeFile)).toBe(true);
    const onDisk = readFileSync(storeFile, 'utf8');
    expect(onDisk).not.toContain('admin-pass');
    expect(onDisk).not.toContain('fake-nas');

    const { browser } = program;
    await browser.waitUntil(async () => (await cards().length) === 2, uiTimeout);
    expect(await browser.$$('.nas-sidebar__card-name').map(async (el) => String(await el.getProperty('textContent')))).toEqual([
      'fake-nas',
      'fake-nas',
    ]);
    // The start-up check logs in to each (the two-step one with its device token) and out again.
    await browser.waitUntil(
      async () => (await cardStatus(0)) === 'online' && (await cardStatus(1)) === 'online',
      uiTimeout,
    );
    expect(await browser.$$('.nas-sidebar__card--active').length).toBe(0);
    await program.screenshot('servers-rack-after-restart');
  });

  it('logs out of the server it connected to', async () => {
    const { browser } = program;
    await (await cards())[0].click();
    await browser.$('.nas-sidebar__card--active').waitForExist(uiTimeout);
    const before = (await authRequests()).length;
    const { sessions } = await control<{ sessions: number }>('info');

    expect(await program.invoke('nas_logout')).toBeNull();
    const logout = (await authRequests()).slice(before).find((r) => param(r, 'method') === 'logout');
    expect(logout).toBeDefined();
    expect((await control<{ sessions: number }>('info')).sessions).toBe(sessions - 1);
  });
});

describe('the saved list on disk', () => {
  let program: Program;
  const entry = { userUid: 'local-desktop', key: 'nas_connections' };
  const storeFile = () => path.join(program.home.dataHome, 'com.orvane.desktop', 'localdesktop.enc');
  const cardNames = () => program.browser.$$('.nas-sidebar__card-name').map(async (el) => String(await el.getProperty('textContent')));

  beforeAll(async () => {
    program = await launchProgram({ label: 'servers-store' });
  });

  afterAll(async () => {
    await program?.stop();
  });

  it('is read back after a restart', async () => {
    // Without a password the start-up check passes the server by, so no login is made.
    const saved = {
      id: 'nas-1767225600000',
      name: 'Cellar',
      host: '127.0.0.1',
      port: 5001,
      protocol: 'https',
      username: 'admin',
      password: '',
      model: 'DS920+',
      dsm_version: null,
      serial: null,
      status: 'online',
      is_admin: true,
      updatedAt: '2026-01-01T00:00:00.000Z',
    };
    expect(await program.invoke('secure_save', { ...entry, data: JSON.stringify([saved]) })).toBeNull();
    program = await program.restart();
    await program.browser.waitUntil(async () => (await cardNames()).length === 1, uiTimeout);
    expect(await cardNames()).toEqual(['Cellar']);
    await program.screenshot('servers-rack-saved');
    // Loading never brings a server back online by itself.
    expect(await program.browser.$('.nas-sidebar__card-status').getAttribute('class')).toContain('--offline');
  });

  it('is never written over when it cannot be read', async () => {
    const damaged = JSON.stringify({ nas_connections: 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' });
    await program.stop({ keepHome: true });
    writeFileSync(storeFile(), damaged);
    program = await program.restart();

    const notice = program.browser.$('.nas-sidebar__notice');
    await notice.waitForExist(uiTimeout);
    expect(await notice.getText()).toContain('Saved servers could not be read');
    expect(await notice.getText()).toContain('Decryption failed (wrong key or corrupted data)');
    await program.screenshot('servers-rack-unreadable');
    expect(await cardNames()).toEqual([]);
    expect(readFileSync(storeFile(), 'utf8')).toBe(damaged);
  });
});
