// The Photos screen in the real program against the fake NAS's demo library, over HTTPS with the
// NAS's certificate pinned: browsing by month, the viewer, the favourite mark, search, the
// shared space, albums (made, renamed, filled and emptied, and another account's album opened
// with its passphrase), deleting, sharing and downloading.
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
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
          (image) => image.complete && image.naturalWidth > 0 && image.src.startsWith('data:image/jpeg'),
        ).length,
    );
  }

  async function openTab(label: 'Timeline' | 'Albums'): Promise<void> {
    await click(`.photos__nav button=${label}`);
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
    program = await first.restart();
    await program.browser.setWindowSize(1280, 800);
    const card = await program.browser.$('[role="button"][aria-label="Atelier"]');
    await card.waitForExist(ui);
    await card.click();
    await click('button[title="Photos"]');
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it('browses the personal timeline by month, with thumbnails through the pinned client', async () => {
    await waitForText(/182 items on your NAS/);
    await waitForText(/June 2025/);
    await program.browser.waitUntil(async () => (await thumbnailsShown()) >= 20, {
      ...ui,
      timeoutMsg: 'The thumbnails never showed',
    });
    // The item whose thumbnails are still being made shows the placeholder and is never asked for.
    const thumbnails = await requests('SYNO.Foto.Thumbnail');
    expect(thumbnails.length).toBeGreaterThan(0);
    expect(thumbnails.every((request) => param(request, 'size') === 'm')).toBe(true);
    expect(thumbnails.some((request) => param(request, 'id') === '1902')).toBe(false);
    expect(await program.browser.$('.photos__tile[aria-label="IMG_20250629_101500.HEIC"] .photos__thumb-fallback').isExisting()).toBe(true);
    await program.screenshot('photos-timeline');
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
    await program.screenshot('photos-viewer');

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
    await click('.photos__space-switch button=Shared');
    await waitForText(/64 items on your NAS/);
    const listed = (await requests('SYNO.FotoTeam.Browse.Item')).filter((request) => param(request, 'method') === 'list');
    expect(listed.length).toBeGreaterThan(0);
    await openTab('Albums');
    await waitForText(/Team offsite 2023/);
    expect(await program.browser.$('button=New album').isExisting()).toBe(false);
    await program.screenshot('photos-shared-albums');
    await openTab('Timeline');
    await click('.photos__space-switch button=Personal');
    await waitForText(/182 items on your NAS/);
  });

  it('creates and renames an album, adds items to it and removes one again', async () => {
    await openTab('Albums');
    await click('button=New album');
    await program.browser.$('input[placeholder="e.g. Summer holiday"]').setValue('  Road trip  ');
    await click('.photos__modal button=Create');
    await waitForText(/Album created\./);
    const created = (await requests('SYNO.Foto.Browse.NormalAlbum')).filter((request) => param(request, 'method') === 'create');
    expect(param(created.at(-1)!, 'name')).toBe('Road trip');
    await waitForText(/Road trip/);

    await program.browser.$('.photos__album-card[aria-label="Road trip"]').moveTo();
    await click('button[aria-label="Rename Road trip"]');
    const field = await program.browser.$('input[placeholder="e.g. Summer holiday"]');
    await field.setValue('Road trip 2025');
    await click('.photos__modal button=Save');
    await waitForText(/Album renamed\./);
    await program.browser.$('.photos__album-card[aria-label="Road trip 2025"]').waitForExist(ui);

    await openTab('Timeline');
    const names = (await tileNames()).slice(0, 3);
    await select(...names);
    await click('.photos__selection-bar button*=Add to album');
    await click('.photos__album-picker button*=Road trip 2025');
    await waitForText(/Added 3 items to “Road trip 2025”\./);

    await openTab('Albums');
    await click('button[aria-label="Open Road trip 2025"]');
    await waitForText(/All photos/);
    await program.browser.waitUntil(async () => (await tileNames()).length === 3, ui);
    await select(names[0]);
    await click('.photos__selection-bar button*=Remove from album');
    await click('.confirm-dialog button=Remove');
    await waitForText(/Items removed from the album\./);
    expect(await tileNames()).toEqual(names.slice(1));
    const removed = (await requests('SYNO.Foto.Browse.NormalAlbum')).filter((request) => param(request, 'method') === 'remove_item');
    expect(param(removed.at(-1)!, 'id')).toMatch(/^\d+$/);
    await program.screenshot('photos-album');
    await click('button*=All photos');
  });

  it("opens an album another account shares, with its passphrase", async () => {
    await openTab('Albums');
    await click(`button[aria-label="Open Maria's garden"]`);
    await program.browser.waitUntil(async () => (await tileNames()).length === 12, ui);
    const opened = (await requests('SYNO.Foto.Browse.Item')).filter((request) => param(request, 'album_id') === '31');
    expect(param(opened.at(-1)!, 'passphrase')).toBe('gArDeN2024');
    await program.browser.waitUntil(async () => (await thumbnailsShown()) >= 12, ui);
    await click('button*=All photos');
  });

  it('deletes an item after asking', async () => {
    await waitForText(/182 items on your NAS/);
    const [name] = await tileNames();
    await select(name);
    await click('.photos__selection-bar button*=Delete');
    await waitForText(/Delete this item\?/);
    await program.screenshot('photos-delete-question');
    await click('.confirm-dialog button=Delete permanently');
    await waitForText(/Item deleted from the NAS\./);
    await waitForText(/181 items on your NAS/);
    expect(await tileNames()).not.toContain(name);
  });

  it('shares an item and shows the link', async () => {
    const [name] = await tileNames();
    await select(name);
    await click('.photos__selection-bar button*=Share');
    const field = await program.browser.$('input[aria-label="Share link"]');
    await field.waitForExist(ui);
    const link = String(await field.getValue());
    expect(link).toMatch(new RegExp(`^https://127\\.0\\.0\\.1:${httpsPort}/mo/sharing/[\\w-]+$`));
    expect(link).not.toContain('_sid');
    const page = await fetch(link.replace(`https://127.0.0.1:${httpsPort}`, `http://127.0.0.1:${httpPort}`));
    expect(page.status).toBe(200);
    expect(await page.text()).toContain(name);
    await program.screenshot('photos-share');
    await click('.photos__modal button=Done');
    await click('.photos__selection-count');
  });

  it('fits a window of the smallest size', async () => {
    await program.browser.setWindowSize(960, 640);
    await waitForText(/items on your NAS/);
    await program.screenshot('photos-960x640');
    await program.browser.setWindowSize(1280, 800);
  });
});
