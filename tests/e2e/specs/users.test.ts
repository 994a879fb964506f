// Users & Groups against the fake NAS with the demo scenario: an administrator creates, edits,
// disables, enables and deletes an account, sets a folder permission, a quota and an
// application privilege and sees each read back; a change the NAS refuses is shown as refused;
// a normal user is not offered the Admin screens.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Key } from 'webdriverio';
import { fakeDsmBinary, launchProgram, repoRoot, startService, type Program, type Service } from '../harness/index.js';

const demoScenario = path.join(repoRoot, 'tests', 'fake_dsm', 'demo_scenario.json');
const newUser = 'zoë.o-neil';
const newPassword = 'Str0ng!e2e-Pass';
const oddDescription = 'Zoë "Z" \\ O\'Neil';

interface LoggedRequest {
  sequence: number;
  method: string;
  query?: Record<string, string>;
  form?: Record<string, string>;
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

describe('Users & Groups', () => {
  let nas: Service;
  let nasUrl = '';
  let program: Program;
  let scenarioDir = '';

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

  async function waitGone(pattern: RegExp, timeout = 15_000): Promise<void> {
    await program.browser.waitUntil(async () => !pattern.test(await text()), {
      timeout,
      interval: 200,
      timeoutMsg: `The screen still shows ${pattern}`,
    });
  }

  // The element whose aria-label is exactly `label` (names may hold quotes, so no CSS selector),
  // once it is there.
  async function byLabel(label: string, within = 'body') {
    const find = () =>
      program.browser.execute(
        (wanted: string, scope: string) =>
          [...document.querySelectorAll(`${scope} [aria-label]`)].find((e) => e.getAttribute('aria-label') === wanted) ?? null,
        label,
        within,
      );
    await program.browser.waitUntil(async () => (await find()) !== null, {
      timeout: 15_000,
      interval: 200,
      timeoutMsg: `No element labelled ${label}`,
    });
    return program.browser.$((await find()) as unknown as WebdriverIO.Element);
  }

  async function clickButton(textOrTitle: string, scope = 'body'): Promise<void> {
    await program.browser.waitUntil(
      async () =>
        program.browser.execute(
          (wanted: string, where: string) => {
            const buttons = [...document.querySelectorAll(`${where} button`)] as HTMLButtonElement[];
            const button = buttons.find(
              (b) => !b.disabled && (b.textContent?.trim() === wanted || b.title === wanted || b.getAttribute('aria-label') === wanted),
            );
            button?.click();
            return button !== undefined;
          },
          textOrTitle,
          scope,
        ),
      { timeout: 15_000, interval: 200, timeoutMsg: `No button ${textOrTitle} in ${scope}` },
    );
  }

  // Empties a field with the keyboard, as a user does (so the page hears every keystroke).
  async function clearField(selector: string): Promise<void> {
    const field = await program.browser.$(selector);
    await field.waitForDisplayed({ timeout: 10_000 });
    await field.click();
    await program.browser.keys([Key.Ctrl, 'a']);
    await program.browser.keys([Key.Backspace]);
  }

  async function typeInto(selector: string, value: string): Promise<void> {
    await clearField(selector);
    await (await program.browser.$(selector)).addValue(value);
  }

  async function openUsersScreen(): Promise<void> {
    await (await program.browser.$('button[title="Users & Groups"]')).click();
    await waitForText(/Users & Groups/);
    await waitForText(/\d+ users/);
  }

  async function openProfile(name: string): Promise<void> {
    await (await byLabel(name)).click();
    await program.browser.waitUntil(
      async () => program.browser.execute(() => !!document.querySelector('.ug__panel .ug__identity')),
      { timeout: 15_000, interval: 200, timeoutMsg: `The profile of ${name} never loaded` },
    );
  }

  async function confirmDialog(label: string): Promise<void> {
    await clickButton(label, '.confirm-dialog');
    await sleep(400); // the dialog's closing fade
  }

  beforeAll(async () => {
    // The demo NAS, which refuses to delete "lena" as a NAS refuses an administrator's changes
    // from a public address.
    scenarioDir = await mkdtemp(path.join(os.tmpdir(), 'orvane-users-'));
    const scenario = JSON.parse(await readFile(demoScenario, 'utf8')) as Record<string, unknown>;
    scenario.refusals = [{ api: 'SYNO.Core.User', method: 'delete', params: { name: 'lena' }, code: 105 }];
    const scenarioFile = path.join(scenarioDir, 'scenario.json');
    await writeFile(scenarioFile, JSON.stringify(scenario));
    const started = await startService(fakeDsmBinary, {
      args: ['--scenario', scenarioFile, '--only', 'http'],
      ready: /"http":\s*(\d+)/,
    });
    nas = started.service;
    nasUrl = `http://127.0.0.1:${started.ready[1]}`;

    const server = (id: string, name: string, username: string, password: string, isAdmin: boolean) => ({
      id,
      name,
      host: '127.0.0.1',
      port: Number(started.ready[1]),
      protocol: 'http',
      username,
      password,
      model: 'DS923+',
      dsm_version: null,
      serial: null,
      status: 'offline',
      is_admin: isAdmin,
      updatedAt: new Date().toISOString(),
    });
    const first = await launchProgram({ label: 'users' });
    const saved = [
      server('nas-1760000000001', 'Atelier', 'demo', 'demo-password', true),
      server('nas-1760000000002', 'Atelier as Maria', 'maria', 'maria-password', false),
    ];
    await first.invoke('secure_save', { userUid: 'local-desktop', key: 'nas_connections', data: JSON.stringify(saved) });
    program = await first.restart();
    const card = await program.browser.$('[role="button"][aria-label="Atelier"]');
    await card.waitForExist({ timeout: 30_000 });
    await card.click();
    await waitForText(/Synology DS923\+/);
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
    if (scenarioDir) await rm(scenarioDir, { recursive: true, force: true });
  });

  it('lists the administrators and users of the NAS', async () => {
    await openUsersScreen();
    const shown = await text();
    expect(shown).toMatch(/8 users/);
    expect(shown).toMatch(/3 disabled/);
    expect(shown).toMatch(/4 groups/);
    expect(shown).toContain('Administrators');
    expect(shown).toContain('Maria Keller');
    await program.screenshot('users-list');
  });

  it('creates a user, sending the password only in a POST body', async () => {
    const before = (await requests()).length;
    await clickButton('Create User');
    await typeInto('.ug__modal input[placeholder="username"]', newUser);
    await typeInto('.ug__modal input[autocomplete="new-password"]', newPassword);
    await typeInto('.ug__modal input[placeholder="Full name or description"]', oddDescription);
    await program.screenshot('users-create-dialog');
    await clickButton('Create User', '.ug__modal');
    await waitForText(/9 users/);
    expect(await text()).toContain(oddDescription);

    const sent = (await requests()).slice(before).filter((r) => (r.form?.api ?? r.query?.api) === 'SYNO.Core.User' && (r.form?.method ?? r.query?.method) === 'create');
    expect(sent).toHaveLength(1);
    expect(sent[0].method).toBe('POST');
    expect(sent[0].query ?? {}).not.toHaveProperty('password');
    expect(sent[0].form?.password).toBe('<secret>');
    expect(sent[0].form?.name).toBe(newUser);
    const matches = await control<{ matches: boolean }>('secret_matches', { sequence: sent[0].sequence, key: 'password', value: newPassword });
    expect(matches.matches).toBe(true);
    expect(program.stdout() + program.stderr()).not.toContain(newPassword);
  });

  it('edits the user, clearing the e-mail and changing the description', async () => {
    await openProfile(newUser);
    await clickButton('Edit', '.ug__panel');
    await typeInto('.ug__modal input[type="email"]', 'zoe@atelier.example');
    await clickButton('Save Changes', '.ug__modal');
    await waitForText(/zoe@atelier\.example/);
    let profile = await program.invoke<{ data: { users: { email: string; description: string }[] } }>('user_get', { name: newUser });
    expect(profile.data.users[0].email).toBe('zoe@atelier.example');

    await clickButton('Edit', '.ug__panel');
    await clearField('.ug__modal input[type="email"]');
    await typeInto('.ug__modal input[placeholder="Full name or description"]', 'Zoë, studio');
    await clickButton('Save Changes', '.ug__modal');
    await waitForText(/Zoë, studio/);
    profile = await program.invoke('user_get', { name: newUser });
    expect(profile.data.users[0]).toMatchObject({ email: '', description: 'Zoë, studio' });
  });

  it('disables and enables the user', async () => {
    await clickButton('Disable', '.ug__panel');
    await confirmDialog('Disable');
    await waitForText(/4 disabled/);
    expect(await (await byLabel(newUser, '.ug__cards')).getAttribute('class')).toContain('mc--disabled');
    await clickButton('Enable', '.ug__panel');
    await confirmDialog('Enable');
    await waitForText(/3 disabled/);
    expect(await (await byLabel(newUser, '.ug__cards')).getAttribute('class')).not.toContain('mc--disabled');
  });

  it('sets a folder permission, a quota and an application privilege and reads them back', async () => {
    await clickButton('View Permissions', '.ug__panel');
    await (await byLabel('Read/Write on projects')).click();
    await program.browser.waitUntil(
      async () => (await (await byLabel('Read/Write on projects')).getAttribute('aria-pressed')) === 'true',
      { timeout: 15_000, interval: 200, timeoutMsg: 'The folder never showed R/W' },
    );
    const permissions = await program.invoke<{ success: boolean; data: { shares: { name: string; is_writable: boolean }[] } }>(
      'share_permissions_by_user',
      { name: newUser },
    );
    expect(permissions.data.shares.find((share) => share.name === 'projects')?.is_writable).toBe(true);
    await program.screenshot('users-permissions');

    await clickButton('Apps', '.ug__perm');
    await (await byLabel('Allow Synology Drive')).click();
    await program.browser.waitUntil(
      async () => (await (await byLabel('Allow Synology Drive')).getAttribute('aria-pressed')) === 'true',
      { timeout: 15_000, interval: 200, timeoutMsg: 'The application never showed Allow' },
    );
    const rules = await program.invoke<{ data: Record<string, { entity_name: string; allow_ip: string[] }[]> }>('app_priv_rules_batch', {
      appIds: ['SYNO.SDS.Drive.Application'],
    });
    expect(rules.data['SYNO.SDS.Drive.Application']).toContainEqual(expect.objectContaining({ entity_name: newUser, allow_ip: ['all'] }));

    await clickButton('Quota', '.ug__perm');
    await (await byLabel('Edit quota on /volume1')).click();
    await typeInto('.ug__quota-editor input', '1.9');
    await clickButton('Set', '.ug__quota-editor');
    await waitForText(/whole number of MB/);
    await program.screenshot('users-quota-refused');
    await typeInto('.ug__quota-editor input', '2048');
    await clickButton('Set', '.ug__quota-editor');
    await waitForText(/0 B \/ 2\.00 GB/);
    const quota = await program.invoke<{ data: { user_quota: { volume: string; quota_value: number }[] } }>('user_quota_dsm', { name: newUser });
    expect(quota.data.user_quota.find((row) => row.volume === '/volume1')?.quota_value).toBe(2048 * 1_048_576);
  });

  it('fits a 960 x 640 window', async () => {
    await program.browser.setWindowSize(960, 640);
    await sleep(1500); // the window manager's resize and the repaint after it
    await program.screenshot('users-960x640');
    const overflow = await program.browser.execute(() => {
      const panel = document.querySelector('.ug__panel')!.getBoundingClientRect();
      return panel.right <= window.innerWidth + 1;
    });
    expect(overflow).toBe(true);
    await program.browser.setWindowSize(1280, 800);
    await sleep(1000);
  });

  it('shows a delete the NAS refuses as refused and keeps the panel open', async () => {
    await openProfile('lena');
    await clickButton('Delete', '.ug__panel');
    await confirmDialog('Delete User');
    await waitForText(/Delete Failed/);
    expect(await text()).toMatch(/The NAS refused this change \(error 105\)/);
    await program.screenshot('users-delete-refused');
    await clickButton('OK', '.confirm-dialog');
    await sleep(400);
    expect(await program.browser.execute(() => !!document.querySelector('.ug__panel'))).toBe(true);
    expect(await text()).toMatch(/9 users/);
  });

  it('deletes the user', async () => {
    await openProfile(newUser);
    await clickButton('Delete', '.ug__panel');
    await confirmDialog('Delete User');
    await waitForText(/8 users/);
    await waitGone(/Zoë, studio/);
    expect(await program.browser.execute(() => !!document.querySelector('.ug__panel'))).toBe(false);
    const gone = await program.invoke<{ success: boolean; error?: { code: number } }>('user_get', { name: newUser });
    expect(gone.success).toBe(false);
  });

  it('offers a normal user no Admin screens', async () => {
    await (await program.browser.$('button[title="Dashboard"]')).click();
    const card = await program.browser.$('[role="button"][aria-label="Atelier as Maria"]');
    await card.click();
    await program.browser.waitUntil(
      async () => program.browser.execute(() => !document.querySelector('button[title="Users & Groups"]')),
      { timeout: 30_000, interval: 200, timeoutMsg: 'The Admin section is still offered' },
    );
    const shown = await text();
    expect(shown).not.toContain('Resource Monitor');
    expect(shown).not.toContain('Log Center');
    await program.screenshot('users-normal-user');
  });
});
