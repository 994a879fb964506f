// The UI frame in the real window: what it shows at start, the theme shortcut and its memory
// across a restart, the window buttons against the real window, and Close.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchProgram, type Program } from '../harness/index.js';

describe('the frame', () => {
  let program: Program;

  beforeAll(async () => {
    program = await launchProgram({ label: 'frame' });
  });

  afterAll(async () => {
    await program?.stop();
  });

  // Pictures decoded and the theme's colour transition over, so a screenshot shows the frame
  // as a person sees it.
  const settle = async () => {
    await program.browser.waitUntil(
      () =>
        program.browser.execute(() =>
          [...document.images].every((image) => image.complete && image.naturalWidth > 0),
        ),
      { timeout: 10_000, interval: 100 },
    );
    await new Promise((resolve) => setTimeout(resolve, 3_500));
  };

  const theme = () =>
    program.browser.execute(() => ({
      attribute: document.documentElement.getAttribute('data-theme'),
      stored: localStorage.getItem('orvane-theme'),
    }));

  it('starts at /app with the title bar, the empty state and the footer', async () => {
    const { browser } = program;
    await browser.$('.titlebar').waitForDisplayed({ timeout: 10_000 });
    expect(new URL(await browser.getUrl()).pathname).toBe('/app');
    expect(await browser.$('.app-layout__empty h2').getText()).toBe('Select a Synology Server');
    expect(await browser.$('.app-footer__connection').getText()).toContain('Ready for server connection');
    expect(await browser.$('.titlebar__brand').getText()).toContain('Orvane');
    expect(await theme()).toEqual({ attribute: 'dark', stored: 'dark' });
    await settle();
    await program.screenshot('frame-dark');
  });

  it('switches to light with Ctrl+Shift+L and keeps it across a restart', async () => {
    await program.browser.keys(['Control', 'Shift', 'l']);
    await expect.poll(theme, { timeout: 5_000 }).toEqual({ attribute: 'light', stored: 'light' });
    await settle();
    await program.screenshot('frame-light');

    program = await program.restart();
    await expect.poll(theme, { timeout: 10_000 }).toEqual({ attribute: 'light', stored: 'light' });
    expect(await program.browser.$('.theme-switch').getAttribute('aria-label')).toBe('Switch to dark theme');
  });

  it('maximises and restores the real window with the green button', async () => {
    const button = program.browser.$('.titlebar__light--maximize');
    expect(await program.invoke('window:is_maximized')).toBe(false);

    await button.click();
    await expect.poll(() => program.invoke('window:is_maximized'), { timeout: 5_000 }).toBe(true);
    expect(await button.getAttribute('title')).toBe('Restore');

    await button.click();
    await expect.poll(() => program.invoke('window:is_maximized'), { timeout: 5_000 }).toBe(false);
    expect(await button.getAttribute('title')).toBe('Maximize');
  });

  it('ends the program with exit code 0 when Close is pressed', async () => {
    try {
      await program.browser.$('.titlebar__light--close').click();
    } catch {
      // The window may go before the driver has answered the click.
    }
    expect(await program.waitForExit()).toBe(0);
  });
});
