// The Media screen in the real program against the fake NAS, with real media made by ffmpeg:
// a video folder and a music folder scanned, an MP4 (the web view's own player) and an MPEG-TS
// (the in-page player on Media Source Extensions) played through the loopback media proxy and
// sought, a track in the mini player that goes on playing on another screen, and a bookmark
// that survives a restart of the program.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  apiOf,
  logInToSavedNas,
  makeTestMedia,
  screenText,
  startFakeNas,
  waitForText,
  type FakeNas,
  type Program,
} from '../harness/index.js';

const ui = { timeout: 30_000, interval: 150 };
// Playback under a loaded machine: decoding starts late, so waits are generous and every check
// is of progress, never of a time measured against the clock.
const playback = { timeout: 45_000, interval: 200 };
const account = { name: 'Media NAS', username: 'admin', password: 'admin-pass', model: 'DS920+', isAdmin: true };

const mp4Name = 'Test Pattern (2024).mp4';
const tsName = 'Broadcast Sample.ts';
const trackName = 'The Testers - Middle C.mp3';
const trackRow = 'Middle C by The Testers';

interface ElementState {
  currentTime: number;
  duration: number;
  paused: boolean;
  seeking: boolean;
  readyState: number;
  error: number | null;
  networkState: number;
  buffered: string;
  source: string;
}

describe('the Media screen', () => {
  let scratch = '';
  let nas: FakeNas;
  let program: Program;

  const $ = (selector: string) => program.browser.$(selector);

  async function click(selector: string): Promise<void> {
    const element = await $(selector);
    await element.waitForClickable(ui);
    await element.click();
  }

  async function goTo(title: string): Promise<void> {
    await click(`button[title="${title}"]`);
  }

  // What a media element reports; null while it is not on the page.
  async function elementState(selector: string): Promise<ElementState | null> {
    return program.browser.execute((wanted: string) => {
      const element = document.querySelector<HTMLMediaElement>(wanted);
      if (!element) return null;
      // Only finite numbers cross the driver: a length not known yet (NaN, Infinity) is -1.
      const finite = (value: number) => (Number.isFinite(value) ? value : -1);
      return {
        currentTime: finite(element.currentTime),
        duration: finite(element.duration),
        paused: element.paused,
        seeking: element.seeking,
        readyState: element.readyState,
        error: element.error ? element.error.code : null,
        networkState: element.networkState,
        buffered: [...Array(element.buffered.length).keys()]
          .map((i) => `${element.buffered.start(i).toFixed(1)}-${element.buffered.end(i).toFixed(1)}`)
          .join(' '),
        source: element.currentSrc || element.src,
      };
    }, selector);
  }

  async function waitForTime(selector: string, test: (time: number) => boolean, what: string): Promise<ElementState> {
    let last: ElementState | null = null;
    try {
      await program.browser.waitUntil(
        async () => {
          last = await elementState(selector);
          if (last?.error) throw new Error(`${what}: the element failed with media error ${last.error}`);
          return last !== null && !last.seeking && test(last.currentTime);
        },
        playback,
      );
    } catch (error) {
      const said = program.stderr().split('\n').slice(-15).join('\n');
      throw new Error(`${what}: never happened (${String(error)}); the element was ${JSON.stringify(last)}; the program said:\n${said}`);
    }
    return last!;
  }

  // Plays on: the time moves by at least a second from where it is now.
  async function advances(selector: string, what: string): Promise<void> {
    const start = (await waitForTime(selector, (time) => time > 0, `${what} starts`)).currentTime;
    await waitForTime(selector, (time) => time >= start + 1, `${what} advances`);
  }

  async function seek(selector: string, to: number): Promise<void> {
    await program.browser.execute(
      (wanted: string, time: number) => {
        const element = document.querySelector<HTMLMediaElement>(wanted);
        if (element) element.currentTime = time;
      },
      selector,
      to,
    );
  }

  async function screenshot(name: string): Promise<void> {
    await program.browser.executeAsync((done: () => void) =>
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 250))),
    );
    await program.screenshot(name);
  }

  // Text as the page holds it: the overlay fades in, and the driver reads no text while it is
  // still transparent.
  async function textOf(selector: string): Promise<string | undefined> {
    return program.browser.execute((wanted: string) => document.querySelector(wanted)?.textContent ?? undefined, selector);
  }

  async function proxyPort(): Promise<number> {
    return program.invoke<number>('get_proxy_port');
  }

  // The setup view's picker: the share chosen, then the scan started.
  async function scanShare(share: string): Promise<void> {
    await click(`button[aria-label="Select /${share}"]`);
    await click('.media__scan-btn');
  }

  beforeAll(async () => {
    scratch = await mkdtemp(path.join(os.tmpdir(), 'orvane-e2e-media-'));
    const media = await makeTestMedia(scratch);
    const scenario = {
      files: {
        shares: [
          {
            name: 'video',
            children: [
              {
                name: 'Movies',
                children: [
                  { name: mp4Name, local_file: media.mp4, mtime: 1735686000 },
                  { name: tsName, local_file: media.ts, mtime: 1735600000 },
                ],
              },
            ],
          },
          { name: 'music', children: [{ name: 'Test Tones', children: [{ name: trackName, local_file: media.mp3 }] }] },
        ],
      },
    };
    const scenarioFile = path.join(scratch, 'scenario.json');
    await writeFile(scenarioFile, JSON.stringify(scenario));
    nas = await startFakeNas(scenarioFile);
    program = await logInToSavedNas(nas, account, 'media');
    await program.browser.setWindowSize(1280, 800);
    await goTo('Media');
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') {
      await program.screenshot(`media-failed-${context.task.name.replace(/\W+/g, '-').slice(0, 40)}`);
      // A player left open would cover the page for the steps that follow.
      await program.browser.execute(() => document.querySelector<HTMLElement>('.media__player-close')?.click());
    }
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
    if (scratch) await rm(scratch, { recursive: true, force: true });
  });

  it('scans a video folder into a row per category', async () => {
    await waitForText(program, /Setup Your Media Library/);
    await scanShare('video');
    const row = await $('section.media-row[aria-label="Movies"]');
    await row.waitForExist(ui);
    await program.browser.waitUntil(async () => (await row.$$('button.media-card').length) === 2, ui);
    const shown = await screenText(program);
    expect(shown).toContain('Recently Added');
    expect(shown).toContain('Test Pattern');
    expect(shown).toContain('Broadcast Sample');
    await screenshot('media-video-library');
  });

  it('plays an MP4 with the web view\'s own player through the proxy, and seeks', async () => {
    const port = await proxyPort();
    expect(port).toBeGreaterThan(0);
    await click(`section.media-row[aria-label="Movies"] button.media-card[title="${mp4Name}"]`);
    const overlay = await $(`[role="dialog"][aria-label="Playing Test Pattern"]`);
    await overlay.waitForExist(ui);
    expect(await textOf('.media__player-badge')).toBe('MP4');
    const video = '.media__player-video';
    await advances(video, 'the MP4');
    const state = await elementState(video);
    expect(state!.source.startsWith(`http://localhost:${port}/stream?path=${encodeURIComponent(`/video/Movies/${mp4Name}`)}`)).toBe(true);
    expect(state!.duration).toBeGreaterThan(7);
    expect(state!.duration).toBeLessThan(9);
    await screenshot('media-player-mp4');

    await seek(video, 6);
    await waitForTime(video, (time) => time >= 6 && time < 8.5, 'the MP4 seeks to 6 s');
    await click('.media__player-close');
    await overlay.waitForExist({ ...ui, reverse: true });
  });

  it('plays an MPEG-TS through the in-page player, and seeks', async () => {
    await click(`section.media-row[aria-label="Movies"] button.media-card[title="${tsName}"]`);
    const overlay = await $(`[role="dialog"][aria-label="Playing Broadcast Sample"]`);
    await overlay.waitForExist(ui);
    const video = '.media__player-video';
    await advances(video, 'the TS');
    // The in-page player feeds the element through Media Source Extensions: no address of its own.
    expect(await textOf('.media__player-badge')).toBe('MPEGTS');
    expect((await elementState(video))!.source).toMatch(/^blob:/);
    // It fetched the stream through the proxy, which asked the NAS for the file.
    const downloads = (await nas.requests()).filter((request) => apiOf(request) === 'SYNO.FileStation.Download');
    expect(downloads.map((request) => request.query?.path)).toContain(`/video/Movies/${tsName}`);
    await screenshot('media-player-ts');

    await seek(video, 5);
    await waitForTime(video, (time) => time >= 5 && time < 8.5, 'the TS seeks to 5 s');
    await advances(video, 'the TS after the seek');
    // A click on the backdrop closes the overlay and the in-page player with it.
    await program.browser.execute(() => document.querySelector<HTMLElement>('.media__player-overlay')?.click());
    await overlay.waitForExist({ ...ui, reverse: true });
  });

  it('scans a music folder and plays a track in the mini player, which goes on on another screen', async () => {
    await click('button[role="tab"]*=Music');
    await waitForText(program, /Setup Your Music Library/);
    await scanShare('music');
    const row = await $(`[aria-label="${trackRow}"]`);
    await row.waitForExist(ui);
    expect(await screenText(program)).toMatch(/1 tracks\s+1 artists\s+1 albums/);
    await row.click();

    const audio = '.mini-player audio';
    await $('.mini-player--playing').waitForExist(ui);
    await advances(audio, 'the track');
    expect(await textOf('.mini-player__title')).toBe('Middle C');
    await screenshot('media-mini-player');

    await goTo('File Station');
    await waitForText(program, /music/);
    await advances(audio, 'the track on File Station');
    expect(await $('.mini-player--playing').isExisting()).toBe(true);
    await screenshot('media-mini-player-elsewhere');
  });

  it('keeps a paused position as a bookmark, which resumes after a restart', async () => {
    const audio = '.mini-player audio';
    // Away from both ends of the 40 s track, so that the pause keeps the place.
    await seek(audio, 12);
    await waitForTime(audio, (time) => time >= 12.5 && time < 30, 'the track plays past 12.5 s');
    await click('.mini-player__btn--main[title="Pause"]');
    await $('.mini-player--playing').waitForExist({ ...ui, reverse: true });
    await $('.mini-player button[title="Remove bookmark"]').waitForExist(ui);
    const marked = (await elementState(audio))!.currentTime;
    expect(marked).toBeGreaterThan(12);

    program = await program.restart();
    await program.browser.setWindowSize(1280, 800);
    const card = await $(`[role="button"][aria-label="${account.name}"]`);
    await card.waitForExist(ui);
    await card.click();
    await goTo('Media');
    await click('button[role="tab"]*=Music');
    const row = await $(`[aria-label="${trackRow}"]`);
    await row.waitForExist(ui);
    expect(await row.$('[aria-label="Bookmarked"]').isExisting()).toBe(true);
    await row.click();
    // It starts where it was paused, not from the beginning, and plays on from there.
    const resumed = await waitForTime(audio, (time) => time > 0, 'the bookmarked track starts');
    expect(resumed.currentTime).toBeGreaterThanOrEqual(marked - 0.5);
    await waitForTime(audio, (time) => time >= marked + 1, 'the bookmarked track plays on');
    await screenshot('media-bookmark-resumed');
  });
});
