// What a new user meets first, in the real program: the demo set-up's scan lists the demo NAS
// on its own network; the Add Server dialog and the confirm dialog keep the keyboard inside
// and give it back; a NAS that stops answering reads offline alike in the footer, on its card
// and on the Dashboard; a normal user's Dashboard shows what it may not read as unavailable;
// a failed connect says why; and the screens at the smallest window size.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  demoScenario,
  launchProgram,
  logInToSavedNas,
  screenText,
  sleep,
  startDemoNetwork,
  startFakeNas,
  waitForText,
  type DemoNetwork,
  type FakeNas,
  type Program,
} from '../harness/index.js';

const uiTimeout = { timeout: 30_000, interval: 100 };

/** Where the keyboard focus is: inside the element `selector` matches, or not. */
function focusInside(program: Program, selector: string): Promise<boolean> {
  return program.browser.execute((s: string) => {
    const layer = document.querySelector(s);
    return layer !== null && layer.contains(document.activeElement);
  }, selector);
}

function focusedMatches(program: Program, selector: string): Promise<boolean> {
  return program.browser.execute((s: string) => document.activeElement?.matches(s) ?? false, selector);
}

/** A screenshot of the window as it is now: a nudge of the screen's scroll makes it draw anew. */
async function freshScreenshot(program: Program, name: string): Promise<void> {
  await program.browser.execute(() => {
    const screen = document.querySelector('.app-layout__content > *');
    screen?.scrollBy(0, 1);
    screen?.scrollBy(0, -1);
  });
  await sleep(1_000);
  await program.screenshot(name);
}

async function pressTabs(program: Program, count: number, selector: string): Promise<void> {
  for (let i = 0; i < count; ++i) {
    await program.browser.keys(i % 3 === 2 ? ['Shift', 'Tab'] : ['Tab']);
    expect(await focusInside(program, selector)).toBe(true);
  }
}

describe('the demo set-up', () => {
  let network: DemoNetwork;
  let program: Program;

  beforeAll(async () => {
    network = await startDemoNetwork();
    program = await launchProgram({ label: 'first-use-demo' });
  });

  afterAll(async () => {
    await program?.stop();
    await network?.service.stop();
  });

  it('starts the tab order in the window content, not on the title bar', async () => {
    await program.browser.$('.nas-sidebar__add-btn').waitForExist(uiTimeout);
    await program.browser.execute(() => (document.activeElement as HTMLElement | null)?.blur());
    await program.browser.keys(['Tab']);
    expect(await focusInside(program, '.titlebar')).toBe(false);
    expect(await focusInside(program, '.app-layout__body')).toBe(true);
  });

  it("lists the demo NAS in a new user's first scan", async () => {
    const { browser } = program;
    // Opened from the keyboard, so the focus has a known place to go back to.
    await browser.execute(() => (document.querySelector('.nas-sidebar__add-btn') as HTMLElement).focus());
    await browser.keys(['Enter']);
    const device = browser.$('.nas-discovery__device*=atelier-nas');
    await device.waitForExist({ timeout: 60_000, interval: 200 });
    expect(String(await device.getProperty('textContent'))).toContain(network.address);
    expect(await screenText(program)).not.toContain('scan this network');
  });

  it('keeps Tab inside the Add Server dialog, closes it on Escape and gives the focus back', async () => {
    const { browser } = program;
    await pressTabs(program, 8, '.nas-modal');
    await browser.keys(['Escape']);
    await browser.$('.nas-modal').waitForExist({ ...uiTimeout, reverse: true });
    expect(await focusedMatches(program, '.nas-sidebar__add-btn')).toBe(true);
  });

  it('shows the certificate step at 960 x 640, the fingerprint broken only between bytes', async () => {
    const { browser } = program;
    await browser.setWindowSize(960, 640);
    try {
      await browser.$('.nas-sidebar__add-btn').click();
      const device = browser.$('.nas-discovery__device*=atelier-nas');
      await device.waitForExist({ timeout: 60_000, interval: 200 });
      await device.click();
      await browser.$('#m-user').setValue('demo');
      await browser.$('#m-pass').setValue('not-the-password');
      await browser.$('.nas-modal__actions button[type=submit]').click();
      await browser.$('.nas-certificate').waitForExist(uiTimeout);
      const groups = await browser.$$('.nas-certificate__fingerprint .fingerprint__group').map((el) => el.getText());
      expect(groups).toHaveLength(8);
      for (const group of groups) expect(group).toMatch(/^([0-9A-F]{2}:){3}[0-9A-F]{2}:?$/);
      // Each group stays on one line: it is exactly one line high.
      const heights = await browser.execute(() =>
        Array.from(document.querySelectorAll('.fingerprint__group')).map((el) => el.getClientRects().length),
      );
      expect(heights.every((rects) => rects === 1)).toBe(true);
      await sleep(1_500);
      await program.screenshot('add-server-certificate-960x640');

      // Trusted, the wrong password is refused, and the focus is back in the password field.
      await browser.$('button=Trust certificate').click();
      await browser.$('.nas-login__status--error').waitForExist(uiTimeout);
      expect(await focusedMatches(program, '#m-pass')).toBe(true);
      await pressTabs(program, 6, '.nas-modal');
      await browser.keys(['Escape']);
      await browser.$('.nas-modal').waitForExist({ ...uiTimeout, reverse: true });
    } finally {
      await browser.setWindowSize(1280, 800);
    }
  });
});

describe('a NAS that stops answering', () => {
  let nas: FakeNas;
  let program: Program;

  const footer = () => program.browser.$('.app-footer__connection').getText();
  const dotClass = async () => String(await program.browser.$('.nas-sidebar__card-status').getAttribute('class'));

  beforeAll(async () => {
    nas = await startFakeNas(demoScenario);
    program = await logInToSavedNas(
      nas,
      { name: 'Atelier', username: 'demo', password: 'demo-password', model: 'DS923+', isAdmin: true },
      'first-use-stalled',
    );
    await waitForText(program, /Synology DS923\+/);
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it('fits the Dashboard into 960 x 640 without texts running into each other', async () => {
    const { browser } = program;
    await browser.setWindowSize(960, 640);
    try {
      await waitForText(program, /volume_1/);
      await waitForText(program, /ONLINE/);
      const layout = await browser.execute(() => {
        const box = (el: Element | null) => el?.getBoundingClientRect();
        const volumes = Array.from(document.querySelectorAll('.storage-vol-row__head')).map((head) => {
          const name = box(head.querySelector('.storage-vol-row__name'))!;
          const size = box(head.querySelector('.storage-vol-row__size'))!;
          return { apart: name.right <= size.left, sizeWidth: size.width };
        });
        // One line of 12 px text is 18 px high; a wrapped value is twice that.
        const serial = Array.from(document.querySelectorAll('.device-info__value')).map(
          (el) => el.getBoundingClientRect().height,
        );
        const disks = Array.from(document.querySelectorAll('.disk-list__model')).map((el) => ({
          width: el.getBoundingClientRect().width,
          title: el.getAttribute('title'),
        }));
        const legend = document.querySelector('.network-legend');
        const card = legend?.closest('.metric-card');
        const legendInside = Array.from(legend?.children ?? []).every(
          (part) => part.getBoundingClientRect().right <= card!.getBoundingClientRect().right,
        );
        return { volumes, serial, disks, legendInside };
      });
      expect(layout.volumes.length).toBeGreaterThan(0);
      for (const volume of layout.volumes) expect(volume.apart).toBe(true);
      for (const height of layout.serial) expect(height).toBeLessThan(26);
      for (const disk of layout.disks) {
        expect(disk.width).toBeGreaterThan(40);
        expect(disk.title).toMatch(/\S/);
      }
      expect(layout.legendInside).toBe(true);
      // Scrolled down and back, so that the resized window has drawn itself anew.
      await browser.execute(() => document.querySelector('.dashboard')?.scrollTo(0, 10_000));
      await sleep(1_000);
      await program.screenshot('dashboard-960x640-lower');
      await browser.execute(() => document.querySelector('.dashboard')?.scrollTo(0, 0));
      await sleep(1_000);
      await program.screenshot('dashboard-960x640');
    } finally {
      await browser.setWindowSize(1280, 800);
    }
  });

  it('reads offline alike in the footer, on its card and on the Dashboard, and online again after', async () => {
    expect(await footer()).toContain('Atelier · online');
    // The next poll is held past the one after it: the NAS does not answer in time.
    await nas.control('faults', { path: '/webapi/entry.cgi', action: 'answer', delay_ms: 30_000, times: 1 });
    await waitForText(program, /the figures could not be read/, 30_000);
    await program.browser.waitUntil(async () => (await footer()).includes('Atelier · offline'), {
      timeout: 5_000,
      timeoutMsg: `The footer said ${await footer()}`,
    });
    expect(await dotClass()).toContain('--offline');
    const shown = await screenText(program);
    expect(shown).toContain('OFFLINE');
    expect(shown).not.toContain('ONLINE');
    expect(await program.browser.$('.app-footer__status--online').isExisting()).toBe(false);
    await freshScreenshot(program, 'dashboard-not-answering');

    await waitForText(program, /ONLINE/, 40_000);
    expect(await footer()).toContain('Atelier · online');
    expect(await dotClass()).toContain('--online');
  });

  it('keeps Tab inside the confirm dialog, cancels on Escape and gives the focus back', async () => {
    const { browser } = program;
    await browser.$('button[title="Packages"]').click();
    const uninstall = browser.$('button[aria-label^="Uninstall"]');
    await uninstall.waitForExist(uiTimeout);
    // A card's buttons show once the card has the pointer or the focus: the keyboard's way.
    await browser.execute(() => (document.querySelector('button[aria-label^="Uninstall"]') as HTMLElement).focus());
    await browser.keys(['Enter']);
    await browser.$('.confirm-dialog').waitForExist(uiTimeout);
    await pressTabs(program, 5, '.confirm-dialog');
    await browser.keys(['Escape']);
    await browser.$('.confirm-dialog').waitForExist({ ...uiTimeout, reverse: true });
    expect(await focusedMatches(program, 'button[aria-label^="Uninstall"]')).toBe(true);
    await browser.$('button[title="Dashboard"]').click();
  });
});

describe("a normal user's Dashboard", () => {
  let nas: FakeNas;
  let program: Program;

  beforeAll(async () => {
    nas = await startFakeNas(demoScenario);
    program = await logInToSavedNas(
      nas,
      { name: 'Atelier', username: 'maria', password: 'maria-password', model: 'DS923+', isAdmin: false },
      'first-use-user',
    );
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it('shows what the account could not read as unavailable, never as measured zeros', async () => {
    await waitForText(program, /Synology DS923\+/);
    await waitForText(program, /Administrators only/);
    const shown = await screenText(program);
    expect(shown).not.toMatch(/(^|\s)0%/);
    expect(shown).not.toMatch(/\b0 KB\/s/);
    expect(shown).toContain('Upload —');
    expect(shown).not.toContain('HEALTHY');
    expect(shown).toContain('UNKNOWN');
    expect(shown).toContain('ONLINE'); // the NAS answered its DSM information
    await freshScreenshot(program, 'dashboard-normal-user');
  });
});

describe('a saved server that does not answer', () => {
  let nas: FakeNas;
  let program: Program;

  beforeAll(async () => {
    nas = await startFakeNas(demoScenario);
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.stop();
  });

  it('says why the connect failed', async () => {
    const port = nas.port;
    await nas.stop(); // nothing listens there any more
    const first = await launchProgram({ label: 'first-use-unreachable' });
    const saved = [
      {
        id: 'nas-1760000000000',
        name: 'Atelier',
        host: '127.0.0.1',
        port,
        protocol: 'http',
        username: 'demo',
        password: 'demo-password',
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
    const card = program.browser.$('[role="button"][aria-label="Atelier"]');
    await card.waitForExist(uiTimeout);
    // The start-up check has had its go at it.
    await program.browser.waitUntil(async () => String(await card.$('.nas-sidebar__card-status').getAttribute('class')).includes('--offline'), uiTimeout);
    await card.click();
    const notice = program.browser.$('.notice--error');
    await notice.waitForExist(uiTimeout);
    expect(await notice.getText()).toMatch(/^Couldn't connect to Atelier: \S/);
    expect(String(await card.getAttribute('title'))).toMatch(/^Atelier: \S/);
  });
});
