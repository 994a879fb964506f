// The Photos screen in the real program against the fake NAS's demo library, over HTTPS with the
// NAS's certificate pinned: browsing by month, the viewer, the favourite mark, search, the
// shared space, albums (made, renamed, filled and emptied, and another account's album opened
// with its passphrase), deleting, sharing, and saving a photo to a file the program writes itself.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { fakeDsmBinary, launchProgram, repoRoot, startService, type Program, type Service } from '../harness/index.js';

const demoScenario = path.join(repoRoot, 'tests', 'fake_dsm', 'demo_scenario.json');
const ui = { timeout: 20_000, interval: 100 };

interface LoggedRequest {
  sequence: number;
  method: string;
  query: Record<string, string>;
  form: Record<string, string>;
}

const param = (request: LoggedRequest, key: string) => request.query[key] ?? request.form[key];

describe('the Photos screen', () => {
  let nas: Service;
  let httpPort = 0;
  let httpsPort = 0;
  let program: Program;
  // Where the save dialog's stand-in answers: a file in this test's own folder.
  let saveFolder = '';
  let savedFile = '';

  async function control<T>(route: string, body?: unknown): Promise<T> {
    const reply = await fetch(`http://127.0.0.1:${httpPort}/__fake/${route}`, {
      method: body === undefined ? 'GET' : 'POST',
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return (await reply.json()) as T;
  }

  async function requests(api: string): Promise<LoggedRequest[]> {
    const { requests: all } = await control<{ requests: LoggedRequest[] }>('log?since=0');
    return all.filter((request) => param(request, 'api') === api);
  }

  // The fake keeps passphrases as digests only.
  async function sentSecret(request: LoggedRequest, key: string, value: string): Promise<boolean> {
    const { matches } = await control<{ matches: boolean }>('secret_matches', { sequence: request.sequence, key, value });
    return matches;
  }

  async function text(): Promise<string> {
    return program.browser.execute(() => document.body.innerText);
  }

  async function waitForText(pattern: RegExp, timeout = 20_000): Promise<void> {
    await program.browser.waitUntil(async () => pattern.test(await text()), {
      timeout,
      interval: 150,
      timeoutMsg: `The screen never showed ${pattern}`,
    });
  }

  async function click(selector: string): Promise<void> {
    const element = await program.browser.$(selector);
    await element.waitForClickable(ui);
    await element.click();
  }

  async function tile(name: string) {
    const element = await program.browser.$(`.photos__tile[aria-label="${name}"]`);
    await element.waitForExist(ui);
    return element;
  }

  // The file names of the tiles on the page, in order.
  async function tileNames(): Promise<string[]> {
    return program.browser.execute(() =>
      [...document.querySelectorAll('.photos__tile')].map((element) => element.getAttribute('aria-label') ?? ''),
    );
  }

  // Selects tiles the way a user does with the right mouse button.
  async function select(...names: string[]): Promise<void> {
    for (const name of names) {
      await program.browser.execute((label: string) => {
        const element = document.querySelector(`.photos__tile[aria-label="${label}"]`);
        element?.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      }, name);
    }
    await waitForText(new RegExp(`${names.length} selected`));
  }

  async function thumbnailsShown(): Promise<number> {
    return program.browser.execute(
      () =>
        [...document.querySelectorAll<HTMLImageElement>('.photos__tile img')].filter(
          (image) =>
            image.complete &&
            image.naturalWidth > 0 &&
            /^http:\/\/127\.0\.0\.1:\d+\/photo-thumb\?/.test(image.src) &&
            !/sid/i.test(image.src),
        ).length,
    );
  }

  // A button of `scope` whose text is `label` (`*=` for a part of it).
  async function clickIn(scope: string, label: string): Promise<void> {
    const element = await program.browser.$(scope).$(`button${label.startsWith('*') ? '' : '='}${label}`);
    await element.waitForClickable(ui);
    await element.click();
  }

  // The window as a user sees it, once the page has painted what it holds.
  async function screenshot(name: string): Promise<void> {
    await program.browser.executeAsync((done: () => void) =>
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 250))),
    );
    await program.screenshot(name);
  }

  async function openTab(label: 'Timeline' | 'Albums'): Promise<void> {
    await clickIn('.photos__nav', `*=${label}`);
  }

  beforeAll(async () => {
    const started = await startService(fakeDsmBinary, {
      args: ['--scenario', demoScenario],
      ready: /"http":\s*(\d+),"https":\s*(\d+)/,
    });
    nas = started.service;
    httpPort = Number(started.ready[1]);
    httpsPort = Number(started.ready[2]);
    const { fingerprint } = await control<{ fingerprint: string }>('info');

    const first = await launchProgram({ label: 'photos' });
    const saved = [
      {
        id: 'nas-1760000000000',
        name: 'Atelier',
        host: '127.0.0.1',
        port: httpsPort,
        protocol: 'https',
        username: 'demo',
        password: 'demo-password',
        cert_fingerprint: fingerprint,
        model: 'DS923+',
        dsm_version: null,
        serial: null,
        status: 'offline',
        is_admin: true,
        updatedAt: new Date().toISOString(),
      },
    ];
    await first.invoke('secure_save', { userUid: 'local-desktop', key: 'nas_connections', data: JSON.stringify(saved) });
    saveFolder = await mkdtemp(path.join(os.tmpdir(), 'orvane-e2e-photo-save-'));
    savedFile = path.join(saveFolder, 'saved photo.jpg');
    program = await first.restart({ env: { ORVANE_SAVE_DIALOG_ANSWER: savedFile } });
    await program.browser.setWindowSize(1280, 800);
    const card = await program.browser.$('[role="button"][aria-label="Atelier"]');
    await card.waitForExist(ui);
    await card.click();
    await click('button[title="Photos"]');
  });

  // What the window showed when a step failed.
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') {
      await program.screenshot(`photos-failed-${context.task.name.replace(/\W+/g, '-').slice(0, 40)}`);
    }
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
    if (saveFolder) await rm(saveFolder, { recursive: true, force: true });
  });

  // What the fake serves as the item's download, fetched over its plain-HTTP port with a login
  // of the test's own.
  async function servedBytes(id: number): Promise<Buffer> {
    const base = `http://127.0.0.1:${httpPort}/webapi`;
    const login = await fetch(
      `${base}/auth.cgi?api=SYNO.API.Auth&version=6&method=login&account=demo&passwd=demo-password&format=sid`,
    );
    const { data } = (await login.json()) as { data: { sid: string } };
    const reply = await fetch(
      `${base}/entry.cgi?api=SYNO.Foto.Download&version=2&method=download&unit_id=${encodeURIComponent(`[${id}]`)}&_sid=${encodeURIComponent(data.sid)}`,
    );
    expect(reply.status).toBe(200);
    return Buffer.from(await reply.arrayBuffer());
  }

  it('browses the personal timeline by month, with thumbnails through the pinned client', async () => {
    await waitForText(/182 items on your NAS/);
    await waitForText(/June 2025/);
    await program.browser.waitUntil(async () => (await thumbnailsShown()) >= 8, {
      ...ui,
      timeoutMsg: 'The thumbnails never showed',
    });
    // The item whose thumbnails are still being made shows the placeholder and is never asked for.
    const thumbnails = await requests('SYNO.Foto.Thumbnail');
    expect(thumbnails.length).toBeGreaterThan(0);
    expect(thumbnails.every((request) => param(request, 'size') === 'm')).toBe(true);
    expect(thumbnails.some((request) => param(request, 'id') === '1902')).toBe(false);
    expect(await program.browser.$('.photos__tile[aria-label="IMG_20250629_101500.HEIC"] .photos__thumb-fallback').isExisting()).toBe(true);
    await screenshot('photos-timeline');
  });

  it('opens the viewer with the details, steps with the arrow keys and sets the favourite mark', async () => {
    const names = await tileNames();
    await (await tile(names[1])).click();
    const viewer = await program.browser.$(`.photos__viewer[aria-label="${names[1]}"]`);
    await viewer.waitForExist(ui);
    await click('.photos__viewer button[aria-label="Information"]');
    await waitForText(/Camera/);
    await program.browser.waitUntil(
      async () => (await program.browser.$('.photos__viewer-stage img').isExisting()) === true,
      { ...ui, timeoutMsg: 'The large picture never showed' },
    );
    const large = await requests('SYNO.Foto.Thumbnail');
    expect(large.some((request) => param(request, 'size') === 'xl')).toBe(true);
    await screenshot('photos-viewer');

    await program.browser.keys('ArrowRight');
    await program.browser.$(`.photos__viewer[aria-label="${names[2]}"]`).waitForExist(ui);
    await program.browser.keys('ArrowLeft');
    await viewer.waitForExist(ui);

    const favorite = '.photos__viewer button[aria-label="Favorite"]';
    const before = await program.browser.$(favorite).getAttribute('aria-pressed');
    await click(favorite);
    await waitForText(before === 'true' ? /Removed from favorites\./ : /Added to favorites\./);
    const rated = (await requests('SYNO.Foto.Browse.Item')).filter((request) => param(request, 'method') === 'set');
    expect(param(rated.at(-1)!, 'rating')).toBe(before === 'true' ? '0' : '1');
    expect(param(rated.at(-1)!, 'id')).toMatch(/^\[\d+\]$/);
    await program.browser.keys('Escape');
    await viewer.waitForExist({ ...ui, reverse: true });
  });

  it('searches filenames and metadata once typing pauses', async () => {
    const box = await program.browser.$('input[aria-label="Search photos"]');
    await box.setValue('ridge');
    await (await tile('PANO_Ridge_at_dusk.JPG')).waitForExist(ui);
    expect(await tileNames()).toEqual(['PANO_Ridge_at_dusk.JPG']);
    const searches = await requests('SYNO.Foto.Search.Filter');
    expect(searches.map((request) => param(request, 'keyword'))).toEqual(['ridge']);
    await box.setValue('no such thing anywhere');
    await waitForText(/No matching photos/);
    await click('button[aria-label="Clear search"]');
    await waitForText(/182 items on your NAS/);
  });

  it('switches to the shared space', async () => {
    await clickIn('.photos__space-switch', '*=Shared');
    await waitForText(/64 items on your NAS/);
    const listed = (await requests('SYNO.FotoTeam.Browse.Item')).filter((request) => param(request, 'method') === 'list');
    expect(listed.length).toBeGreaterThan(0);
    await openTab('Albums');
    await waitForText(/Team offsite 2023/);
    expect(await program.browser.$('button=New album').isExisting()).toBe(false);
    await screenshot('photos-shared-albums');
    await openTab('Timeline');
    await clickIn('.photos__space-switch', '*=Personal');
    await waitForText(/182 items on your NAS/);
  });

  it('creates and renames an album, adds items to it and removes one again', async () => {
    await openTab('Albums');
    await clickIn('.photos__nav', '*=New album');
    await program.browser.$('input[placeholder="e.g. Summer holiday"]').setValue('  Road trip  ');
    await clickIn('.photos__modal', 'Create');
    await waitForText(/Album created\./);
    const created = (await requests('SYNO.Foto.Browse.NormalAlbum')).filter((request) => param(request, 'method') === 'create');
    expect(param(created.at(-1)!, 'name')).toBe('Road trip');
    await waitForText(/Road trip/);

    await program.browser.$('.photos__album-card[aria-label="Road trip"]').moveTo();
    await click('button[aria-label="Rename Road trip"]');
    const field = await program.browser.$('input[placeholder="e.g. Summer holiday"]');
    await field.waitForExist(ui);
    expect(await field.getValue()).toBe('Road trip');
    await field.click();
    await program.browser.keys(['End']);
    await program.browser.keys(' 2025');
    await clickIn('.photos__modal', 'Save');
    await waitForText(/Album renamed\./);
    await program.browser.$('.photos__album-card[aria-label="Road trip 2025"]').waitForExist(ui);

    await openTab('Timeline');
    const names = (await tileNames()).slice(0, 3);
    await select(...names);
    await clickIn('.photos__selection-bar', '*=Add to album');
    await clickIn('.photos__album-picker', '*=Road trip 2025');
    await waitForText(/Added 3 items to “Road trip 2025”\./);

    await openTab('Albums');
    await click('button[aria-label="Open Road trip 2025"]');
    await waitForText(/All photos/);
    await program.browser.waitUntil(async () => (await tileNames()).length === 3, ui);
    await select(names[0]);
    await clickIn('.photos__selection-bar', '*=Remove from album');
    await clickIn('.confirm-dialog', 'Remove');
    await waitForText(/Items removed from the album\./);
    expect(await tileNames()).toEqual(names.slice(1));
    const removed = (await requests('SYNO.Foto.Browse.NormalAlbum')).filter((request) => param(request, 'method') === 'remove_item');
    expect(param(removed.at(-1)!, 'id')).toMatch(/^\d+$/);
    await screenshot('photos-album');
    await click('button*=All photos');
  });

  it("opens an album another account shares, with its passphrase", async () => {
    await openTab('Albums');
    await click(`button[aria-label="Open Maria's garden"]`);
    await waitForText(/Maria's garden\s+12 items/);
    // The album's count comes with the album list; its items are asked for after it shows.
    const albumItems = async () =>
      (await requests('SYNO.Foto.Browse.Item')).filter((request) => param(request, 'album_id') === '31');
    await program.browser.waitUntil(async () => (await albumItems()).length > 0, ui);
    const opened = await albumItems();
    expect(await sentSecret(opened.at(-1)!, 'passphrase', 'gArDeN2024')).toBe(true);
    await program.browser.waitUntil(async () => (await thumbnailsShown()) >= 3, ui);
    const pictures = (await requests('SYNO.Foto.Thumbnail')).filter((request) => param(request, 'id')?.startsWith('30'));
    expect(pictures.length).toBeGreaterThan(0);
    for (const picture of pictures) expect(await sentSecret(picture, 'passphrase', 'gArDeN2024')).toBe(true);
    await screenshot('photos-shared-with-me');
    await click('button*=All photos');
  });

  it('deletes an item after asking', async () => {
    await waitForText(/182 items on your NAS/);
    const [name] = await tileNames();
    await select(name);
    await clickIn('.photos__selection-bar', '*=Delete');
    await waitForText(/Delete this item\?/);
    await screenshot('photos-delete-question');
    await clickIn('.confirm-dialog', 'Delete permanently');
    await waitForText(/Item deleted from the NAS\./);
    await waitForText(/181 items on your NAS/);
    expect(await tileNames()).not.toContain(name);
  });

  it('shares an item and shows the link', async () => {
    const [name] = await tileNames();
    await select(name);
    await clickIn('.photos__selection-bar', '*=Share');
    const field = await program.browser.$('input[aria-label="Share link"]');
    await field.waitForExist(ui);
    const link = String(await field.getValue());
    expect(link).toMatch(new RegExp(`^https://127\\.0\\.0\\.1:${httpsPort}/mo/sharing/[\\w-]+$`));
    expect(link).not.toContain('_sid');
    const page = await fetch(link.replace(`https://127.0.0.1:${httpsPort}`, `http://127.0.0.1:${httpPort}`));
    expect(page.status).toBe(200);
    expect(await page.text()).toContain(name);
    await screenshot('photos-share');
    await clickIn('.photos__modal', 'Done');
    await click('.photos__selection-count');
  });

  it('downloads a photo to a chosen file', async () => {
    const first = await tile((await tileNames())[0]);
    const id = Number(await first.getAttribute('data-photo-id'));
    const name = String(await first.getAttribute('aria-label'));
    await first.click();
    const viewer = await program.browser.$(`[role="dialog"][aria-label="${name}"]`);
    await viewer.waitForExist(ui);
    // A video's viewer offers the same download as "Open video".
    const download = await viewer.$('button[aria-label="Download"], button[aria-label="Open video"]');
    await download.waitForClickable(ui);
    await download.click();
    await waitForText(/Saved saved photo\.jpg\./);
    // The program fetched the item itself, once; nothing else was handed the address.
    const sent = await requests('SYNO.Foto.Download');
    expect(sent.map((request) => param(request, 'unit_id'))).toEqual([`[${id}]`]);
    const saved = await readFile(savedFile);
    expect(saved.length).toBeGreaterThan(0);
    expect(saved.equals(await servedBytes(id))).toBe(true);
    await program.browser.keys('Escape');
  });

  it('fits a window of the smallest size', async () => {
    await program.browser.setWindowSize(960, 640);
    await waitForText(/items on your NAS/);
    // The count and the search's hint are read whole, not cut off.
    const room = await program.browser.execute(() => {
      const count = document.querySelector<HTMLElement>('.photos__identity p')!;
      const spaces = document.querySelector<HTMLElement>('.photos__space-switch')!;
      const search = document.querySelector<HTMLInputElement>('.photos__search input')!;
      const text = document.createRange();
      text.selectNodeContents(count);
      const pen = document.createElement('canvas').getContext('2d')!;
      pen.font = getComputedStyle(search).font;
      return {
        // Neither clipped by its own box nor run under the space switch beside it.
        count:
          count.scrollWidth <= count.clientWidth &&
          text.getBoundingClientRect().right <= spaces.getBoundingClientRect().left,
        search: pen.measureText(search.placeholder).width <= search.clientWidth,
      };
    });
    expect(room).toEqual({ count: true, search: true });
    await screenshot('photos-960x640');
    await program.browser.setWindowSize(1280, 800);
  });
});
