// The real program starts, shows its UI and answers through its bridge.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchProgram, type Program } from '../harness/index.js';

describe('the program', () => {
  let program: Program;

  beforeAll(async () => {
    program = await launchProgram({ label: 'smoke' });
  });

  afterAll(async () => {
    await program?.stop();
  });

  it('opens its window and shows the UI', async () => {
    expect(await program.browser.getUrl()).toMatch(/^orvane:\/\/app\//);
    expect(
      await program.browser.execute(() => document.querySelector('#root')?.childElementCount ?? 0),
    ).toBeGreaterThan(0);
    await program.screenshot('smoke-window');
  });

  it('answers get_proxy_port with the port it printed', async () => {
    const [, port] = await program.waitForOutput(
      /^\[Orvane\] Media proxy started on http:\/\/localhost:(\d+)$/m,
    );
    // The port is stored just after the line is printed.
    await expect.poll(() => program.invoke('get_proxy_port'), { timeout: 5_000 }).toBe(Number(port));
  });

  it('refuses an unknown command', async () => {
    expect(await program.invokeResult('nas_Login', {})).toEqual({
      ok: false,
      error: 'Command nas_Login not found',
    });
  });

  it('refuses a shell operation the window was not granted', async () => {
    expect(await program.invokeResult('window:set_title', { title: 'x' })).toEqual({
      ok: false,
      error: 'Command window:set_title not allowed by ACL',
    });
  });

  it('exits with 0 when its window is closed', async () => {
    expect(await program.closeWindow()).toBe(0);
  });
});
