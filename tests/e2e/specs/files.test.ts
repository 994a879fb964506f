// The File Station screen in the real program against the fake NAS's built-in file tree: the
// shared folders and the breadcrumb, a folder of 10,000 entries read whole and scrolled to its
// last one, a folder made and renamed, a file copied and another moved by paste, a delete
// confirmed, a compress task followed to its archive, the properties, a share link with its QR
// code drawn inside the program, and a download saved to a chosen file with the NAS's bytes.
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { fakeDsmBinary, launchProgram, startService, type Program, type Service } from '../harness/index.js';

const ui = { timeout: 30_000, interval: 150 };

interface LoggedRequest {
  sequence: number;
  query?: Record<string, string>;
  form?: Record<string, string>;
}

const param = (request: LoggedRequest, key: string) => request.query?.[key] ?? request.form?.[key];

describe('the File Station screen', () => {
  let nas: Service;
  let nasUrl = '';
  let program: Program;
  let saveFolder = '';
  let savedFile = '';

  async function requests(api: string): Promise<LoggedRequest[]> {
    const reply = await fetch(`${nasUrl}/__fake/log?since=0`);
    const { requests: all } = (await reply.json()) as { requests: LoggedRequest[] };
    return all.filter((request) => param(request, 'api') === api);
  }

  // A login of the test's own, to read from the fake what the program should have seen.
  async function sid(): Promise<string> {
    const login = await fetch(
      `${nasUrl}/webapi/auth.cgi?api=SYNO.API.Auth&version=6&method=login&account=admin&passwd=admin-pass&format=sid`,
    );
    const { data } = (await login.json()) as { data: { sid: string } };
    return data.sid;
  }

  async function namesOnNas(folder: string): Promise<string[]> {
    const reply = await fetch(
      `${nasUrl}/webapi/entry.cgi?api=SYNO.FileStation.List&version=2&method=list&folder_path=${encodeURIComponent(folder)}&limit=1000&_sid=${encodeURIComponent(await sid())}`,
    );
    const { data } = (await reply.json()) as { data: { files: Array<{ name: string }> } };
    return data.files.map((file) => file.name);
  }

  async function servedBytes(file: string): Promise<Buffer> {
    const reply = await fetch(
      `${nasUrl}/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2&method=download&mode=download&path=${encodeURIComponent(file)}&_sid=${encodeURIComponent(await sid())}`,
    );
    expect(reply.status).toBe(200);
    return Buffer.from(await reply.arrayBuffer());
  }

  async function text(): Promise<string> {
    return program.browser.execute(() => document.body.innerText);
  }

  async function waitForText(pattern: RegExp, timeout = 30_000): Promise<void> {
    await program.browser.waitUntil(async () => pattern.test(await text()), {
      timeout,
      interval: 150,
      timeoutMsg: `The screen never showed ${pattern}`,
    });
  }

  async function status(): Promise<string> {
    return program.browser.execute(() => document.querySelector('[aria-label="Folder status"]')?.textContent ?? '');
  }

  async function shownPath(): Promise<string> {
    return program.browser.execute(() => document.querySelector('.filestation__statusbar-path')?.textContent ?? '');
  }

  // A row's own buttons show while the pointer is over the row.
  async function pressOnRow(name: string, label: 'Download' | 'Rename' | 'Share'): Promise<void> {
    const element = await row(name);
    await element.waitForExist(ui);
    await element.moveTo();
    await click(`button[aria-label="${label} ${name}"]`);
  }

  async function crumb(name: string): Promise<void> {
    await click(`//nav[@aria-label="Breadcrumb"]//button[normalize-space()="${name}"]`);
  }

  async function waitForStatus(pattern: RegExp): Promise<void> {
    await program.browser.waitUntil(async () => pattern.test(await status()), {
      ...ui,
      timeoutMsg: `The status bar never showed ${pattern}`,
    });
  }

  async function shownNames(): Promise<string[]> {
    return program.browser.execute(() =>
      [...document.querySelectorAll('.filestation__item')].map((row) => row.getAttribute('aria-label') ?? ''),
    );
  }

  function row(name: string) {
    return program.browser.$(`.filestation__item[aria-label="${name}"]`);
  }

  async function waitForRow(name: string, reverse = false): Promise<void> {
    await (await row(name)).waitForExist({ ...ui, reverse });
  }

  async function click(selector: string): Promise<void> {
    const element = await program.browser.$(selector);
    await element.waitForClickable(ui);
    await element.click();
  }

  // Opens a folder of the listing the way a user does, and waits until it is shown whole.
  async function openFolder(name: string, path: string): Promise<void> {
    await waitForRow(name);
    await (await row(name)).click();
    await program.browser.waitUntil(
      async () => (await shownPath()) === path,
      { ...ui, timeoutMsg: `The folder ${path} never opened` },
    );
    await waitForStatus(/^\d+ items/);
  }

  async function crumbs(): Promise<string[]> {
    return program.browser.execute(() =>
      [...document.querySelectorAll('.filestation__breadcrumb .filestation__crumb')].map((crumb) => crumb.textContent ?? ''),
    );
  }

  // A right click on a row (or on the empty part of the list), then a choice in the menu.
  async function fromMenu(name: string | null, label: string): Promise<void> {
    await program.browser.execute((target: string | null) => {
      const element =
        target === null
          ? document.querySelector('.filestation__list')
          : document.querySelector(`.filestation__item[aria-label="${target}"]`);
      const box = element?.getBoundingClientRect();
      element?.dispatchEvent(
        new MouseEvent('contextmenu', {
          bubbles: true,
          cancelable: true,
          clientX: (box?.left ?? 0) + 40,
          clientY: (box?.bottom ?? 0) - 10,
        }),
      );
    }, name);
    const item = await program.browser.$('[role="menu"]').$(`button=${label}`);
    await item.waitForClickable(ui);
    await item.click();
  }

  async function screenshot(name: string): Promise<void> {
    await program.browser.executeAsync((done: () => void) =>
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 250))),
    );
    await program.screenshot(name);
  }

  beforeAll(async () => {
    // No scenario: the fake's own file tree and accounts.
    const started = await startService(fakeDsmBinary, { args: ['--only', 'http'], ready: /"http":\s*(\d+)/ });
    nas = started.service;
    nasUrl = `http://127.0.0.1:${Number(started.ready[1])}`;

    const first = await launchProgram({ label: 'files' });
    const saved = [
      {
        id: 'nas-1760000000000',
        name: 'Cellar',
        host: '127.0.0.1',
        port: Number(started.ready[1]),
        protocol: 'http',
        username: 'admin',
        password: 'admin-pass',
        model: 'DS220+',
        dsm_version: null,
        serial: null,
        status: 'offline',
        is_admin: true,
        updatedAt: new Date().toISOString(),
      },
    ];
    await first.invoke('secure_save', { userUid: 'local-desktop', key: 'nas_connections', data: JSON.stringify(saved) });
    saveFolder = await mkdtemp(path.join(os.tmpdir(), 'orvane-e2e-file-save-'));
    savedFile = path.join(saveFolder, 'saved report.pdf');
    program = await first.restart({ env: { ORVANE_SAVE_DIALOG_ANSWER: savedFile } });
    await program.browser.setWindowSize(1280, 800);
    const card = await program.browser.$('[role="button"][aria-label="Cellar"]');
    await card.waitForExist(ui);
    await card.click();
    await click('button[title="File Station"]');
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') {
      await program.screenshot(`files-failed-${context.task.name.replace(/\W+/g, '-').slice(0, 40)}`);
    }
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
    if (saveFolder) await rm(saveFolder, { recursive: true, force: true });
  });

  it('lists the shared folders and walks into folders and back by the breadcrumb', async () => {
    await waitForRow('home');
    await waitForStatus(/^4 items/);
    expect((await shownNames()).sort()).toEqual(['big', 'home', 'music', 'video']);
    await screenshot('files-shares');

    await openFolder('home', '/home');
    await openFolder('Documents', '/home/Documents');
    expect(await crumbs()).toEqual(['Shared Folders', 'home', 'Documents']);
    for (const name of ['Report 2024.pdf', 'notes+ideas & plans.txt', '#tags.md', 'Archive']) await waitForRow(name);
    await screenshot('files-documents');

    await crumb('home');
    await waitForRow('Fotos été');
    expect(await crumbs()).toEqual(['Shared Folders', 'home']);
    await openFolder('Fotos été', '/home/Fotos été');
    await waitForRow('plage été.jpg');
    await crumb('Shared Folders');
    await waitForRow('big');
    expect(await crumbs()).toEqual(['Shared Folders']);
  });

  it('reads a folder of 10,000 entries whole and scrolls to its last one', async () => {
    await openFolder('big', '/big');
    await (await row('many')).click();
    await waitForStatus(/^10000 items/);
    // Only what is in view is drawn.
    const drawn = (await shownNames()).length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThan(200);
    await waitForRow('item 00001.txt');
    await program.browser.execute(() => {
      const list = document.querySelector('.filestation__list');
      list?.scrollTo({ top: list.scrollHeight });
    });
    await waitForRow('item 10000.txt');
    expect((await shownNames()).length).toBeLessThan(200);
    // Read in pages, not in one request.
    const lists = (await requests('SYNO.FileStation.List')).filter((request) => param(request, 'folder_path') === '/big/many');
    expect(lists.length).toBeGreaterThan(1);
    await screenshot('files-ten-thousand');
    await crumb('Shared Folders');
    await waitForRow('home');
  });

  it('makes a folder and renames it', async () => {
    await openFolder('home', '/home');
    await openFolder('Documents', '/home/Documents');
    await click('button[title="New folder"]');
    const field = await program.browser.$('input[aria-label="Folder name"]');
    await field.waitForExist(ui);
    await field.setValue('Drafts & plans');
    await program.browser.keys('Enter');
    await waitForRow('Drafts & plans');
    expect(await namesOnNas('/home/Documents')).toContain('Drafts & plans');

    await pressOnRow('Drafts & plans', 'Rename');
    const rename = await program.browser.$('input[aria-label="New name for Drafts & plans"]');
    await rename.waitForExist(ui);
    // Typed into the field as it is: a WebDriver clear would take the focus away, and leaving
    // the field commits the name.
    await program.browser.keys(['Control', 'a']);
    await rename.addValue('Old drafts #2');
    await program.browser.keys('Enter');
    await waitForRow('Old drafts #2');
    await waitForRow('Drafts & plans', true);
    const onNas = await namesOnNas('/home/Documents');
    expect(onNas).toContain('Old drafts #2');
    expect(onNas).not.toContain('Drafts & plans');
  });

  it('copies one file and moves another into the new folder by paste', async () => {
    await fromMenu('Report 2024.pdf', 'Copy');
    await waitForStatus(/1 copied/);
    await openFolder('Old drafts #2', '/home/Documents/Old drafts #2');
    await waitForText(/Empty folder/);
    await click('button[title="Paste"]');
    await waitForRow('Report 2024.pdf');
    expect(await namesOnNas('/home/Documents/Old drafts #2')).toEqual(['Report 2024.pdf']);

    await crumb('Documents');
    await waitForRow('#tags.md');
    await fromMenu('#tags.md', 'Cut');
    await waitForStatus(/1 cut/);
    await openFolder('Old drafts #2', '/home/Documents/Old drafts #2');
    await fromMenu(null, 'Paste (1 item)');
    await waitForRow('#tags.md');
    expect((await namesOnNas('/home/Documents/Old drafts #2')).sort()).toEqual(['#tags.md', 'Report 2024.pdf']);
    expect(await namesOnNas('/home/Documents')).not.toContain('#tags.md');
    // The move is done: nothing is left to paste.
    expect(await (await program.browser.$('button[title="Paste"]')).isExisting()).toBe(false);
    const moves = (await requests('SYNO.FileStation.CopyMove')).filter((request) => param(request, 'method') === 'start');
    expect(moves.map((request) => param(request, 'remove_src'))).toEqual(['false', 'true']);
    await screenshot('files-pasted');
  });

  it('deletes only after the question is answered', async () => {
    await fromMenu('#tags.md', 'Delete');
    const dialog = await program.browser.$('[role="alertdialog"]');
    await dialog.waitForExist(ui);
    await program.browser.waitUntil(
      async () => (await program.browser.execute(() => document.querySelector('[role="alertdialog"] h3')?.textContent)) === 'Delete 1 item?',
      { ...ui, timeoutMsg: 'The delete question never showed' },
    );
    await screenshot('files-delete-question');
    // Cancelled first: nothing is asked of the NAS.
    await (await dialog.$('button=Cancel')).click();
    await dialog.waitForExist({ ...ui, reverse: true });
    expect(await requests('SYNO.FileStation.Delete')).toHaveLength(0);

    await fromMenu('#tags.md', 'Delete');
    await dialog.waitForExist(ui);
    await (await dialog.$('.confirm-dialog__btn--danger')).click();
    await waitForRow('#tags.md', true);
    expect(await namesOnNas('/home/Documents/Old drafts #2')).toEqual(['Report 2024.pdf']);
  });

  it('compresses a file into an archive beside it', async () => {
    await crumb('Documents');
    await waitForRow('notes+ideas & plans.txt');
    await fromMenu('notes+ideas & plans.txt', 'Compress to notes+ideas & plans.txt.zip');
    await waitForRow('notes+ideas & plans.txt.zip');
    expect(await namesOnNas('/home/Documents')).toContain('notes+ideas & plans.txt.zip');
  });

  it('shows the properties of a file', async () => {
    await fromMenu('Report 2024.pdf', 'Properties');
    const dialog = await program.browser.$('[role="dialog"][aria-label="Properties"]');
    await dialog.waitForExist(ui);
    const shown = await dialog.getText();
    expect(shown).toMatch(/Path\s*\/home\/Documents\/Report 2024\.pdf/);
    expect(shown).toMatch(/Size\s*47\.1 KB/);
    expect(shown).toMatch(/Owner\s*admin/);
    await screenshot('files-properties');
    await program.browser.keys('Escape');
    await dialog.waitForExist({ ...ui, reverse: true });
  });

  it('makes a share link and draws its QR code without loading anything from outside', async () => {
    await pressOnRow('Report 2024.pdf', 'Share');
    const dialog = await program.browser.$('[role="dialog"][aria-label="Share Report 2024.pdf"]');
    await dialog.waitForExist(ui);
    const link = await (await dialog.$('input[aria-label="Share link"]')).getValue();
    expect(link).toMatch(/^https?:\/\/[^/]+\/sharing\/\w+/);
    await program.browser.waitUntil(
      async () =>
        program.browser.execute(() => {
          const image = document.querySelector<HTMLImageElement>('.share-modal__qr img');
          return !!image && image.complete && image.naturalWidth > 0 && image.src.startsWith('data:image/svg+xml');
        }),
      { ...ui, timeoutMsg: 'The QR code was never drawn' },
    );
    const loaded = await program.browser.execute(() =>
      performance.getEntriesByType('resource').map((entry) => entry.name),
    );
    const page = new URL(await program.browser.getUrl());
    const outside = loaded.filter((address) => {
      const url = new URL(address);
      return url.protocol !== 'data:' && url.host !== page.host;
    });
    expect(outside).toEqual([]);
    await screenshot('files-share');
    await click('.share-modal button[aria-label="Close"]');
    await dialog.waitForExist({ ...ui, reverse: true });
  });

  it('downloads a file to the chosen place with the NAS\'s bytes', async () => {
    await pressOnRow('Report 2024.pdf', 'Download');
    await waitForText(/Report 2024\.pdf saved to .*saved report\.pdf/);
    const expected = await servedBytes('/home/Documents/Report 2024.pdf');
    expect(expected.length).toBe(48213);
    expect((await stat(savedFile)).size).toBe(48213);
    expect((await readFile(savedFile)).equals(expected)).toBe(true);
  });
});
