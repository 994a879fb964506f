// A program's own user folders. Each launch gets a fresh one unless a test hands an existing one
// on, which is how a restart keeps the program's data.
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

export class ProgramHome {
  private constructor(readonly root: string) {}

  static async create(label = 'program'): Promise<ProgramHome> {
    const root = await mkdtemp(path.join(os.tmpdir(), `orvane-e2e-${label}-`));
    const home = new ProgramHome(root);
    for (const folder of [home.home, home.dataHome, home.configHome, home.cacheHome]) {
      await mkdir(folder, { recursive: true });
    }
    await mkdir(home.runtimeDir, { recursive: true, mode: 0o700 });
    return home;
  }

  get home(): string {
    return path.join(this.root, 'home');
  }
  get dataHome(): string {
    return path.join(this.root, 'data');
  }
  get configHome(): string {
    return path.join(this.root, 'config');
  }
  get cacheHome(): string {
    return path.join(this.root, 'cache');
  }
  get runtimeDir(): string {
    return path.join(this.root, 'runtime');
  }

  // The environment that points the program at these folders only.
  env(): Record<string, string> {
    return {
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      XDG_CONFIG_HOME: this.configHome,
      XDG_CACHE_HOME: this.cacheHome,
      XDG_RUNTIME_DIR: this.runtimeDir,
    };
  }

  async remove(): Promise<void> {
    // The web view's helper processes may still be finishing their writes for a moment.
    await rm(this.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}
