// Starting the real program (or any program built on the window shell) under WebKitWebDriver,
// and everything a test does with it: calling commands through the page bridge, reading its
// output, screenshots, restarts that keep its data, and its exit code.
import { access, constants, mkdir, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { remote } from 'webdriverio';
import { ProgramHome } from './home.js';
import { artifactsDir, driverAddress, programBinary } from './paths.js';

export interface LaunchOptions {
  // The executable to start; the program itself unless a test names another.
  binary?: string;
  // Arguments after --automation.
  args?: string[];
  // Variables added to (or replacing) the program's environment, e.g. settings overrides.
  env?: Record<string, string>;
  // Folders to reuse; a fresh set is made (and removed at stop) when none is given.
  home?: ProgramHome;
  // Wait until the page shows content in #root (default true).
  waitForUi?: boolean;
  // Names the temporary folders, to tell runs apart when a test fails.
  label?: string;
}

export type InvokeOutcome<T = unknown> = { ok: true; value: T } | { ok: false; error: string };

// A rejected call; the message is the program's text unchanged.
export class InvokeError extends Error {
  constructor(
    readonly command: string,
    readonly text: string,
  ) {
    super(text);
    this.name = 'InvokeError';
  }
}

const running = new Set<Program>();
const uiTimeoutMs = 30_000;

// What the shell prints when the web view's process died under it and it loads the page again.
// The driver's session may live on over the new page (then every later step finds the first
// screen instead of its own) or die with the old one, and a step that was running when it died
// fails with whatever the driver made of it (e.g. "unknown error" for a screenshot).
const webProcessEndedLine = "[Orvane] The web view's process ended";
let webProcessCrashes = 0;

// How many programs of the current test file have seen their web process die so far.
export function webProcessCrashesSeen(): number {
  for (const program of running) program.noteWebProcessCrash();
  return webProcessCrashes;
}

export function forgetWebProcessCrashes(): void {
  webProcessCrashes = 0;
}

function shellQuote(value: string): string {
  return `'${value.replaceAll("'", `'"'"'`)}'`;
}

// The binary WebKitWebDriver starts. It gives the program its environment, keeps its output
// apart from the driver's, and writes down its process id and exit code.
function launchScript(binary: string, runDir: string, env: Record<string, string>): string {
  const exports = Object.entries(env).map(([key, value]) => {
    if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(key)) {
      throw new Error(`Not an environment variable name: ${key}`);
    }
    return `export ${key}=${shellQuote(value)}`;
  });
  return [
    '#!/bin/sh',
    ...exports,
    `cd ${shellQuote(runDir)} || exit 127`,
    'printf "%s\\n" "$@" > args',
    // Line buffering, so each output line can be read as soon as it is written.
    `stdbuf -oL -eL ${shellQuote(binary)} "$@" > stdout.log 2> stderr.log &`,
    'child=$!',
    'echo "$child" > program.pid',
    `trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP`,
    'status=0',
    'wait "$child" || status=$?',
    'while kill -0 "$child" 2>/dev/null; do wait "$child"; status=$?; done',
    'echo "$status" > exit_code.part && mv exit_code.part exit_code',
    'exit "$status"',
    '',
  ].join('\n');
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function readText(file: string): string {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return '';
  }
}

function isAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export async function launchProgram(options: LaunchOptions = {}): Promise<Program> {
  return launch(options, options.home === undefined);
}

async function launch(options: LaunchOptions, ownsHome: boolean): Promise<Program> {
  const binary = options.binary ?? programBinary;
  try {
    await access(binary, constants.X_OK);
  } catch {
    throw new Error(`${binary} is not built: run scripts/build.sh first`);
  }
  const home = options.home ?? (await ProgramHome.create(options.label));
  const runDir = await mkdtemp(path.join(home.root, 'run-'));
  const script = path.join(runDir, 'launch.sh');
  const env = { ...home.env(), NO_AT_BRIDGE: '1', ...options.env };
  await writeFile(script, launchScript(binary, runDir, env), { mode: 0o755 });

  let browser: WebdriverIO.Browser;
  try {
    browser = await remote({
      ...driverAddress(),
      logLevel: 'error',
      connectionRetryCount: 0,
      connectionRetryTimeout: 60_000,
      capabilities: {
        'webkitgtk:browserOptions': { binary: script, args: ['--automation', ...(options.args ?? [])] },
        'wdio:enforceWebDriverClassic': true,
      } as WebdriverIO.Capabilities,
    });
  } catch (error) {
    const stderr = readText(path.join(runDir, 'stderr.log'));
    throw new Error(`The program did not start under WebDriver: ${String(error)}\nstderr:\n${stderr}`);
  }
  clickOnlyWhenStill(browser);
  const program = new Program(browser, home, runDir, options, ownsHome);
  running.add(program);
  await browser.setTimeout({ script: 60_000 });
  if (options.waitForUi ?? true) {
    await program.waitForUi();
  }
  return program;
}

// A click is a press and a release. On an element that an entrance animation is still moving,
// or that a loaded page reports settled before it has drawn it where it ends, the release can
// land beside the element and the click does nothing. So every click first waits (for at most
// a few seconds) until no animation that ends is left on the element or on what holds it.
function clickOnlyWhenStill(browser: WebdriverIO.Browser): void {
  browser.overwriteCommand(
    'click',
    async function (this: WebdriverIO.Element, click, options) {
      const deadline = Date.now() + 3_000;
      while (Date.now() < deadline && !(await isStill(browser, this))) await sleep(50);
      return click(options);
    },
    true,
  );
}

async function isStill(browser: WebdriverIO.Browser, element: WebdriverIO.Element): Promise<boolean> {
  try {
    return await browser.execute((target: HTMLElement) => {
      for (let node: Element | null = target; node; node = node.parentElement) {
        // A finished animation still listed has not been applied to the page's style yet.
        const moving = node.getAnimations().some((animation) => animation.effect?.getComputedTiming().iterations !== Infinity);
        if (moving) return false;
      }
      return true;
    }, element as unknown as HTMLElement);
  } catch {
    // Not on the page (yet): the click itself says so.
    return true;
  }
}

// Stops whatever a test left running; the suite's setup file calls it after each file.
export async function stopAllPrograms(): Promise<void> {
  await Promise.all([...running].map((program) => program.stop()));
}

export class Program {
  private stopped = false;
  private crashNoted = false;

  constructor(
    readonly browser: WebdriverIO.Browser,
    readonly home: ProgramHome,
    readonly runDir: string,
    private readonly options: LaunchOptions,
    private readonly ownsHome: boolean,
  ) {}

  stdout(): string {
    return readText(path.join(this.runDir, 'stdout.log'));
  }

  stderr(): string {
    return readText(path.join(this.runDir, 'stderr.log'));
  }

  noteWebProcessCrash(): void {
    if (!this.crashNoted && this.stderr().includes(webProcessEndedLine)) {
      this.crashNoted = true;
      webProcessCrashes += 1;
    }
  }

  // Waits for a line of output matching the pattern and returns the match.
  async waitForOutput(
    pattern: RegExp,
    { stream = 'stdout', timeoutMs = 15_000 }: { stream?: 'stdout' | 'stderr'; timeoutMs?: number } = {},
  ): Promise<RegExpMatchArray> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const match = (stream === 'stdout' ? this.stdout() : this.stderr()).match(pattern);
      if (match) return match;
      if (Date.now() > deadline) {
        throw new Error(`No ${stream} output matched ${pattern}; it was:\n${stream === 'stdout' ? this.stdout() : this.stderr()}`);
      }
      await sleep(100);
    }
  }

  async waitForUi(): Promise<void> {
    await this.browser.waitUntil(
      async () =>
        this.browser.execute(() => (document.querySelector('#root')?.childElementCount ?? 0) > 0),
      { timeout: uiTimeoutMs, interval: 100, timeoutMsg: `The UI did not show within ${uiTimeoutMs} ms` },
    );
  }

  // Calls a command (or a shell operation) through the page's own bridge.
  async invokeResult<T = unknown>(name: string, args?: unknown): Promise<InvokeOutcome<T>> {
    type Carried = { ok: true; value: T } | { ok: false; text: string };
    const outcome = await this.browser.executeAsync<Carried, [string, unknown]>(
      function (command: string, commandArgs: unknown, done: (outcome?: Carried) => void) {
        const bridge = (window as unknown as { orvane?: { invoke(n: string, a?: unknown): Promise<T> } }).orvane;
        if (!bridge) {
          done({ ok: false, text: 'window.orvane is missing' });
          return;
        }
        // A result with an "error" member would read as a WebDriver failure: carry it as "text".
        bridge.invoke(command, commandArgs === null ? undefined : commandArgs).then(
          (value) => done({ ok: true, value }),
          (error: unknown) => done({ ok: false, text: String(error) }),
        );
      },
      name,
      args ?? null,
    );
    return outcome.ok ? outcome : { ok: false, error: outcome.text };
  }

  async invoke<T = unknown>(name: string, args?: unknown): Promise<T> {
    const outcome = await this.invokeResult<T>(name, args);
    if (!outcome.ok) throw new InvokeError(name, outcome.error);
    return outcome.value;
  }

  // Asks the shell to close the window the way the title bar does, without waiting for an
  // answer that the closing page cannot give, and returns the exit code.
  async closeWindow(timeoutMs = 15_000): Promise<number> {
    try {
      await this.browser.execute(() => {
        const bridge = (window as unknown as { orvane: { invoke(n: string): Promise<unknown> } }).orvane;
        setTimeout(() => bridge.invoke('window:close').catch(() => undefined), 50);
      });
    } catch {
      // The window may be gone before the driver hears back from the script.
    }
    return this.waitForExit(timeoutMs);
  }

  // Saves what the window shows to artifacts/<name>.png and returns the path.
  async screenshot(name: string): Promise<string> {
    await mkdir(artifactsDir, { recursive: true });
    const file = path.join(artifactsDir, `${name}.png`);
    await this.browser.saveScreenshot(file);
    return file;
  }

  programPid(): number | null {
    const pid = Number(readText(path.join(this.runDir, 'program.pid')).trim());
    return Number.isInteger(pid) && pid > 0 ? pid : null;
  }

  exitCode(): number | null {
    const text = readText(path.join(this.runDir, 'exit_code')).trim();
    return text === '' ? null : Number(text);
  }

  async waitForExit(timeoutMs = 15_000): Promise<number> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const code = this.exitCode();
      if (code !== null) return code;
      if (Date.now() > deadline) throw new Error(`The program did not exit within ${timeoutMs} ms`);
      await sleep(100);
    }
  }

  // Ends the session; a program still running afterwards is terminated. Removes the folders
  // the harness made for it unless keepHome is set.
  async stop({ keepHome = false }: { keepHome?: boolean } = {}): Promise<void> {
    if (this.stopped) return;
    this.stopped = true;
    running.delete(this);
    this.noteWebProcessCrash(); // while its output is still there
    try {
      await this.browser.deleteSession();
    } catch {
      // The program may have ended already, taking the session with it.
    }
    await this.terminate();
    if (this.ownsHome && !keepHome) {
      await this.home.remove();
    }
  }

  // Stops the program and starts it again on the same folders, so its data stays.
  async restart(overrides: Omit<LaunchOptions, 'home'> = {}): Promise<Program> {
    await this.stop({ keepHome: true });
    return launch({ ...this.options, ...overrides, home: this.home }, this.ownsHome);
  }

  private async terminate(): Promise<void> {
    const pid = this.programPid();
    if (pid === null) return;
    const deadline = Date.now() + 10_000;
    while (this.exitCode() === null && isAlive(pid) && Date.now() < deadline) {
      await sleep(100);
    }
    for (const signal of ['SIGTERM', 'SIGKILL'] as const) {
      if (!isAlive(pid)) return;
      try {
        process.kill(pid, signal);
      } catch {
        return;
      }
      await sleep(1_000);
    }
  }

  // The arguments the program was started with, as the driver passed them.
  async startArguments(): Promise<string[]> {
    return (await readFile(path.join(this.runDir, 'args'), 'utf8')).split('\n').filter(Boolean);
  }
}
