// Pictures of the screens whose backdrops and frames move endlessly (the first screen, the Add
// Server dialog and the Dashboard against the demo NAS), in both themes, for a person to compare
// after a change to how those animations run. It also checks that the page sees itself hidden
// while the window is minimised, which the timers and animations that stand still rely on.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchProgram, logInThroughRack, sleep, startDemoNas, type DemoNas, type Program } from '../harness/index.js';

describe('the moving screens', () => {
  let nas: DemoNas;
  let program: Program;

  beforeAll(async () => {
    nas = await startDemoNas();
  });

  afterAll(async () => {
    await program?.stop();
    await nas?.service.stop();
  });

  // Pictures decoded and the theme's colour transition over.
  const settle = async () => {
    await program.browser.waitUntil(
      () =>
        program.browser.execute(() =>
          [...document.images].every((image) => image.complete && image.naturalWidth > 0),
        ),
      { timeout: 10_000, interval: 100 },
    );
    await sleep(3_000);
  };

  const switchTheme = async (to: 'dark' | 'light') => {
    await program.browser.keys(['Control', 'Shift', 'l']);
    await program.browser.waitUntil(
      async () => (await program.browser.execute(() => document.documentElement.getAttribute('data-theme'))) === to,
      { timeout: 5_000, interval: 100 },
    );
  };

  it('shows the first screen and the Add Server dialog in both themes', async () => {
    program = await launchProgram({ label: 'looks' });
    await program.browser.$('.app-layout__empty').waitForDisplayed({ timeout: 10_000 });
    for (const theme of ['dark', 'light'] as const) {
      if (theme === 'light') await switchTheme('light');
      await settle();
      await program.screenshot(`looks-first-screen-${theme}`);
      await program.browser.$('.nas-sidebar__add-btn').click();
      await program.browser.$('.nas-modal').waitForDisplayed({ timeout: 10_000 });
      await settle();
      await program.screenshot(`looks-add-server-${theme}`);
      await program.browser.$('.nas-modal button[aria-label="Close"]').click();
      await program.browser.$('.nas-modal').waitForDisplayed({ timeout: 5_000, reverse: true });
    }
    await program.stop();
  });

  it('shows the Dashboard in both themes', async () => {
    program = await logInThroughRack(nas, 'looks-dashboard');
    await program.browser.waitUntil(
      async () => (await program.browser.execute(() => document.body.innerText)).includes('volume_1'),
      { timeout: 30_000, interval: 200 },
    );
    for (const theme of ['dark', 'light'] as const) {
      if (theme === 'light') await switchTheme('light');
      await settle();
      await program.screenshot(`looks-dashboard-${theme}`);
    }
    await switchTheme('dark');
  });

  it('sees the page hidden while the window is minimised', async () => {
    const hidden = () => program.browser.execute(() => document.visibilityState === 'hidden');
    expect(await hidden()).toBe(false);
    // Clicked from inside the page: a driver's click waits for a paint that a hidden page never makes.
    await program.browser.execute(() => (document.querySelector('.titlebar__light--minimize') as HTMLElement).click());
    await program.browser.waitUntil(hidden, { timeout: 5_000, interval: 100, timeoutMsg: 'The page stayed visible' });
    expect(await program.browser.execute(() => document.documentElement.hasAttribute('data-page-hidden'))).toBe(true);
  });
});
