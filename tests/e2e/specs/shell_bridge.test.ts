// The window shell's bridge, shell operations and page rules, driven through the shell probe: the
// real shell with a fake dispatcher (platform/shell/tests/shell_probe.cpp).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchProgram, recordOpenedUrls, shellProbeBinary, ProgramHome, type Program } from '../harness/index.js';

const tricky = {
  text: 'Grüße, 東京, emoji 🎉, "quotes", \\backslash\\, </script><script>alert(1)</script>',
  separators: 'line\u2028para\u2029end',
  controls: 'tab\tnewline\nnull\u0000bell\u0007',
  code: "'); window.injected = true; ('",
  nested: { list: [1, -2.5, 1e300, null, true], empty: {}, 'key with space': 'value' },
  big: 9007199254740991,
};

describe('the window shell', () => {
  let program: Program;

  beforeAll(async () => {
    const home = await ProgramHome.create('probe');
    await recordOpenedUrls(home);
    program = await launchProgram({ binary: shellProbeBinary, home, label: 'probe' });
  });

  afterAll(async () => {
    await program?.stop();
    await program?.home.remove();
  });

  it('opens its window at 1280 x 800 and keeps it at least 960 x 640', async () => {
    expect(await program.browser.getWindowSize()).toEqual({ width: 1280, height: 800 });
    await program.browser.setWindowSize(500, 400);
    await program.browser.waitUntil(async () => (await program.browser.getWindowSize()).width !== 1280);
    expect(await program.browser.getWindowSize()).toEqual({ width: 960, height: 640 });
    await program.browser.setWindowSize(1280, 800);
  });

  it('answers from a worker thread and from the main thread with the data unchanged', async () => {
    expect(await program.invoke('echo', tricky)).toEqual(tricky);
    expect(await program.invoke('echo_sync', tricky)).toEqual(tricky);
    expect(await program.browser.execute(() => (window as unknown as { injected?: boolean }).injected)).toBeNull();
  });

  it('rejects with the text the command gave, unchanged', async () => {
    expect(await program.invokeResult('fail', { text: 'Nicht verbunden: "x" </b>' })).toEqual({
      ok: false,
      error: 'Nicht verbunden: "x" </b>',
    });
  });

  it.each([
    ['nas_Login', 'Command nas_Login not found'],
    [' echo', 'Command  echo not found'],
    ['window:frobnicate', 'Command window:frobnicate not found'],
    ['window:set_title', 'Command window:set_title not allowed by ACL'],
  ])('refuses %j', async (name, error) => {
    expect(await program.invokeResult(name, {})).toEqual({ ok: false, error });
  });

  it('keeps the first answer of a call and ignores later ones', async () => {
    expect(await program.invokeResult('answer_twice')).toEqual({ ok: true, value: 1 });
    expect(await program.invoke('echo', { after: 'twice' })).toEqual({ after: 'twice' });
  });

  it('turns a throwing handler into a rejection and goes on', async () => {
    expect(await program.invokeResult('throws')).toEqual({
      ok: false,
      error: 'Command throws failed: probe handler threw',
    });
    expect(await program.invoke('echo_sync', { still: 'alive' })).toEqual({ still: 'alive' });
  });

  it('rejects an answer that is not JSON', async () => {
    const outcome = await program.invokeResult('bad_json');
    expect(outcome.ok).toBe(false);
    expect(outcome.ok ? '' : outcome.error).toMatch(/^JSON parse error: /);
  });

  it('marks arguments sent as raw bytes', async () => {
    const outcome = await program.browser.executeAsync((done: (value: unknown) => void) => {
      const bridge = (window as unknown as { orvane: { invoke(n: string, a?: unknown): Promise<unknown> } }).orvane;
      bridge.invoke('echo_sync', new Uint8Array([1, 2, 3])).then(done, (error: unknown) => done(String(error)));
    });
    expect(outcome).toBe('bytes');
  });

  it('runs synchronous commands in the order the page sent them', async () => {
    const answers = await program.browser.executeAsync((done: (value: unknown) => void) => {
      const bridge = (window as unknown as { orvane: { invoke(n: string, a?: unknown): Promise<unknown> } }).orvane;
      const calls: Promise<unknown>[] = [];
      for (let value = 0; value < 60; value += 1) {
        calls.push(bridge.invoke('push', { value }));
        if (value % 7 === 0) calls.push(bridge.invoke('echo', { value }));
      }
      Promise.all(calls)
        .then(() => bridge.invoke('pushed'))
        .then(done, (error: unknown) => done(String(error)));
    });
    expect(answers).toEqual(Array.from({ length: 60 }, (_, value) => value));
  });

  it('answers the window operations it was granted', async () => {
    expect(typeof (await program.invoke('window:is_maximized'))).toBe('boolean');
    // A hint to the web view's process, heard by its extension.
    expect(await program.invoke('window:release_memory')).toBeNull();
    expect(await program.invokeResult('window:start_dragging')).toEqual({
      ok: false,
      error: 'No mouse button is held to drag the window with',
    });
  });

  it('opens only web, mail and phone addresses in the system', async () => {
    expect(await program.invokeResult('opener:open_url', { url: 'file:///etc/passwd' })).toEqual({
      ok: false,
      error: 'Not allowed to open url file:///etc/passwd',
    });
    expect(await program.invokeResult('opener:open_url', {})).toEqual({
      ok: false,
      error: 'invalid args `url` for command `opener:open_url`: command opener:open_url missing required key url',
    });
    const recorder = await recordOpenedUrls(program.home);
    const before = (await recorder.opened()).length;
    expect(await program.invoke('opener:open_url', { url: 'mailto:someone@example.invalid' })).toBeNull();
    expect((await recorder.waitForOpened(before + 1)).slice(before)).toEqual(['mailto:someone@example.invalid']);
  });

  it('hands a link meant for a new window to the system instead of navigating', async () => {
    const recorder = await recordOpenedUrls(program.home);
    const before = (await recorder.opened()).length;
    await (await program.browser.$('#external')).click();
    expect((await recorder.waitForOpened(before + 1)).slice(before)).toEqual(['https://example.invalid/page']);
    expect(await program.browser.getUrl()).toBe('orvane://app/');
    expect(await program.browser.getWindowHandles()).toHaveLength(1);
  });

  it('applies the content security policy: scripts from the origin run, inline ones do not', async () => {
    expect(
      await program.browser.execute(() => {
        const flags = window as unknown as { probeScriptRan?: boolean; inlineScriptRan?: boolean };
        return [flags.probeScriptRan === true, flags.inlineScriptRan === true, window.isSecureContext];
      }),
    ).toEqual([true, false, true]);
  });

  it('gives the bridge to the main frame only and ignores forged calls', async () => {
    const seen = await program.browser.executeAsync((done: (value: unknown) => void) => {
      const frame = document.createElement('iframe');
      frame.src = '/frame';
      frame.onload = () => {
        const inner = frame.contentWindow as unknown as {
          orvane?: unknown;
          webkit?: { messageHandlers: { orvane: { postMessage(text: string): void } } };
        };
        inner.webkit?.messageHandlers.orvane.postMessage(
          JSON.stringify({ token: 'guess', id: 1, name: 'push', args: '{"value":"forged"}' }),
        );
        done(inner.orvane === undefined);
      };
      document.body.append(frame);
    });
    expect(seen).toBe(true);
    await program.waitForOutput(/Refused a call/, { stream: 'stderr' });
    expect(await program.invoke('pushed')).not.toContain('forged');
  });

  it('keeps its token from page scripts that hook prototypes and built-ins', async () => {
    const outcome = await program.browser.executeAsync((done: (value: unknown) => void) => {
      const seen: unknown[] = [];
      const record = function (this: unknown) {
        if (this !== null && typeof this === "object") seen.push(Object.keys(this));
      };
      const hooked = ['token', 'id', 'name', 'args', 'bytes', 'resolve', 'reject'];
      for (const key of hooked) {
        Object.defineProperty(Object.prototype, key, {
          configurable: true,
          set(this: { token?: unknown }, value: unknown) {
            seen.push({ key, value, holder: this.token });
          },
        });
      }
      Object.defineProperty(Object.prototype, 'toJSON', {
        configurable: true,
        value(this: Record<string, unknown>) {
          if (Object.getPrototypeOf(this) === null || 'token' in this) seen.push({ toJSON: this.token });
          return this;
        },
      });
      const originalSet = Map.prototype.set;
      Map.prototype.set = function (this: Map<unknown, unknown>, key: unknown, value: unknown) {
        record.call(value);
        return originalSet.call(this, key, value);
      };
      const originalStringify = JSON.stringify;
      JSON.stringify = (value: unknown) => {
        seen.push({ stringify: value });
        return originalStringify(value);
      };
      const bridge = (window as unknown as { orvane: { invoke(n: string, a?: unknown): Promise<unknown> } }).orvane;
      bridge
        .invoke('echo', { kept: 'as sent' })
        .then(
          (value) => ({ value }),
          (error) => ({ error: String(error) }),
        )
        .then((answer) => {
          JSON.stringify = originalStringify;
          Map.prototype.set = originalSet;
          for (const key of [...hooked, 'toJSON']) delete (Object.prototype as Record<string, unknown>)[key];
          done({ answer, seen: originalStringify(seen) });
        });
    });
    const { answer, seen } = outcome as { answer: unknown; seen: string };
    expect(answer).toEqual({ value: { kept: 'as sent' } });
    // Whatever the hooks saw, the run's token was not among it: it is 32 or more letters and
    // digits, and nothing the page itself sent is that long.
    expect(seen).not.toMatch(/[A-Za-z0-9]{32,}/);
    expect(seen).not.toContain('token');
  });

  it('never leaves its origin and opens no second window', async () => {
    await program.browser.execute(() => {
      window.open('/second');
      window.location.href = 'ftp://example.invalid/';
    });
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await program.browser.getUrl()).toBe('orvane://app/');
    expect(await program.browser.getWindowHandles()).toHaveLength(1);

    await (await program.browser.$('#inside')).click();
    await program.browser.waitUntil(async () => (await program.browser.getUrl()) === 'orvane://app/second');
    expect(await program.invoke('echo', { on: 'second page' })).toEqual({ on: 'second page' });
  });
});

describe('the window shell across runs', () => {
  it('keeps local storage in its data folder', async () => {
    const first = await launchProgram({ binary: shellProbeBinary, label: 'probe-storage' });
    // No pause before the restart: what the page stored must survive the window closing.
    await first.browser.execute(() => localStorage.setItem('orvane-theme', 'light'));
    const second = await first.restart();
    expect(await second.browser.execute(() => localStorage.getItem('orvane-theme'))).toBe('light');
    await second.stop();
  });

  it('exits with 0 when the window closes, dropping an answer still on its way', async () => {
    const program = await launchProgram({ binary: shellProbeBinary, label: 'probe-close' });
    await program.browser.execute(() => {
      const bridge = (window as unknown as { orvane: { invoke(n: string): Promise<unknown> } }).orvane;
      void bridge.invoke('late');
    });
    expect(await program.closeWindow()).toBe(0);
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    expect(program.stderr()).not.toMatch(/CRITICAL|Segmentation|terminate called/);
    await program.stop();
  });
});
