// The program against what it must not trust: a store folder someone else made first, a link or
// another user's folder in its place, and a NAS whose package list holds items of no use.
import { chown, lstat, mkdir, readdir, stat, symlink } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  launchProgram,
  logInToSavedNas,
  ProgramHome,
  repoRoot,
  screenText,
  startFakeNas,
  waitForText,
  type FakeNas,
  type Program,
} from '../harness/index.js';

const storeFolder = (home: ProgramHome) => path.join(home.dataHome, 'com.orvane.desktop');
const save = (program: Program) =>
  program.invokeResult('secure_save', { userUid: 'local-desktop', key: 'entry', data: 'secret text' });

describe('the store folder', () => {
  it('is narrowed to the owner alone after the first save, though made open before', async () => {
    const home = await ProgramHome.create('store-open');
    await mkdir(storeFolder(home), { recursive: true, mode: 0o755 });
    const program = await launchProgram({ home, label: 'store-open' });
    try {
      expect(await save(program)).toEqual({ ok: true, value: null });
      expect((await stat(storeFolder(home))).mode & 0o777).toBe(0o700);
      expect(await program.invoke('secure_load', { userUid: 'local-desktop', key: 'entry' })).toBe('secret text');
    } finally {
      await program.stop();
      await home.remove();
    }
  });

  it.each([
    [
      'a symbolic link',
      async (home: ProgramHome) => {
        const elsewhere = path.join(home.root, 'elsewhere');
        await mkdir(elsewhere);
        await symlink(elsewhere, storeFolder(home));
        return elsewhere;
      },
      /^Store folder error: com\.orvane\.desktop is a symbolic link/,
    ],
    [
      "another user's folder",
      async (home: ProgramHome) => {
        await mkdir(storeFolder(home), { mode: 0o755 });
        await chown(storeFolder(home), 65534, 65534);
        return storeFolder(home);
      },
      /^Store folder error: com\.orvane\.desktop belongs to another user/,
    ],
  ])('is refused when it is %s, and nothing is written there', async (_, prepare, error) => {
    const home = await ProgramHome.create('store-foreign');
    const target = await prepare(home);
    const before = await readdir(target);
    const program = await launchProgram({ home, label: 'store-foreign' });
    try {
      const outcome = await save(program);
      expect(outcome.ok).toBe(false);
      expect(outcome.ok ? '' : outcome.error).toMatch(error);
      const after = await readdir(target);
      expect(after.filter((name) => name.endsWith('.enc') || name === '.master.key')).toEqual(
        before.filter((name) => name.endsWith('.enc') || name === '.master.key'),
      );
      expect((await lstat(storeFolder(home))).isSymbolicLink() || (await stat(target)).uid === 65534).toBe(true);
    } finally {
      await program.stop();
      await home.remove();
    }
  });
});

describe('a package list holding null', () => {
  let nas: FakeNas;
  let program: Program;

  beforeAll(async () => {
    nas = await startFakeNas(path.join(repoRoot, 'tests', 'fake_dsm', 'demo_scenario.json'));
    await nas.control('faults', { api: 'SYNO.Core.Package', action: 'wrong_types', shape: 'nulls' });
    program = await logInToSavedNas(
      nas,
      { name: 'Atelier', username: 'demo', password: 'demo-password', model: 'DS923+', isAdmin: true },
      'hardening-dashboard',
    );
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it('leaves the Dashboard, its other cards and the frame standing, and the polling on', async () => {
    await waitForText(program, /Synology DS923\+/);
    await waitForText(program, /No package data/);
    const shown = await screenText(program);
    expect(shown).toContain('volume_1');
    expect(shown).not.toContain('could not be shown');
    expect(await program.browser.$('nav').isExisting()).toBe(true);
    const before = await nas.count('SYNO.Core.Package');
    await program.browser.waitUntil(async () => (await nas.count('SYNO.Core.Package')) > before, {
      timeout: 25_000,
      interval: 500,
      timeoutMsg: 'The Dashboard stopped asking for the packages',
    });
  });
});
