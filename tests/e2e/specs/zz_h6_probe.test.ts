import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchProgram, type Program } from '../harness/index.js';
describe('probe', () => {
  let program: Program;
  beforeAll(async () => { program = await launchProgram({ label: 'probe6' }); });
  afterAll(async () => { await program?.stop(); });
  it('is_maximized', async () => {
    const t0 = Date.now();
    console.log('first', await program.invokeResult('window:is_maximized'), Date.now() - t0);
    console.log('max', await program.invokeResult('window:maximize'), Date.now() - t0);
    await new Promise(r => setTimeout(r, 1000));
    console.log('after', await program.invokeResult('window:is_maximized'), Date.now() - t0);
    console.log('size', await program.browser.execute(() => [window.innerWidth, window.innerHeight]));
    expect(1).toBe(1);
  });
});
