// A helper process a test needs beside the program, such as the fake DSM server: started
// directly (it takes no WebDriver session), ready once a line of its output matches.
import { spawn, type ChildProcess } from 'node:child_process';

export interface ServiceOptions {
  args?: string[];
  env?: Record<string, string>;
  // The output line that says the service is ready; its match is returned.
  ready: RegExp;
  timeoutMs?: number;
}

export class Service {
  private out = '';
  private err = '';
  private exit: Promise<number | null>;
  private failure: Error | null = null;

  constructor(readonly child: ChildProcess) {
    // A binary that cannot be started reports it here, not as an exit.
    child.once('error', (error) => (this.failure = error));
    child.stdout?.setEncoding('utf8').on('data', (chunk: string) => (this.out += chunk));
    child.stderr?.setEncoding('utf8').on('data', (chunk: string) => (this.err += chunk));
    this.exit = new Promise((resolve) => {
      child.once('exit', (code) => resolve(code));
      child.once('error', () => resolve(null));
    });
  }

  stdout(): string {
    return this.out;
  }

  stderr(): string {
    return this.err;
  }

  async waitForOutput(pattern: RegExp, timeoutMs = 15_000): Promise<RegExpMatchArray> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const match = this.out.match(pattern);
      if (match) return match;
      if (this.failure) throw new Error(`${String(this.child.spawnfile)} could not start: ${this.failure.message}`);
      if (this.child.exitCode !== null) {
        throw new Error(`${String(this.child.spawnfile)} ended with ${this.child.exitCode}:\n${this.err}`);
      }
      if (Date.now() > deadline) throw new Error(`No output matched ${pattern}:\n${this.out}\n${this.err}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async stop(): Promise<void> {
    if (this.failure || this.child.exitCode !== null || this.child.signalCode !== null) return;
    this.child.kill('SIGTERM');
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5_000);
    await this.exit;
    clearTimeout(timer);
  }
}

const services = new Set<Service>();

export async function startService(
  binary: string,
  options: ServiceOptions,
): Promise<{ service: Service; ready: RegExpMatchArray }> {
  const child = spawn(binary, options.args ?? [], {
    env: { ...process.env, ...options.env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const service = new Service(child);
  services.add(service);
  child.once('exit', () => services.delete(service));
  const ready = await service.waitForOutput(options.ready, options.timeoutMs);
  return { service, ready };
}

export async function stopAllServices(): Promise<void> {
  await Promise.all([...services].map((service) => service.stop()));
}
