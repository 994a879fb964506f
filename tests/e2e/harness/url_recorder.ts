// Makes a program's home answer "open this address in the system" with a recorder instead of a
// browser: nothing is launched, and a test can read which addresses the program handed over.
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { ProgramHome } from './home.js';

export interface UrlRecorder {
  opened(): Promise<string[]>;
  waitForOpened(count: number, timeoutMs?: number): Promise<string[]>;
}

const schemes = ['http', 'https', 'mailto', 'tel'];
const desktopId = 'orvane-e2e-url-recorder.desktop';

export async function recordOpenedUrls(home: ProgramHome): Promise<UrlRecorder> {
  const log = path.join(home.root, 'opened-urls.log');
  const recorder = path.join(home.root, 'record-url');
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const applications = path.join(home.dataHome, 'applications');
  await mkdir(applications, { recursive: true });
  await writeFile(
    path.join(applications, desktopId),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=URL recorder',
      `Exec=${recorder} %u`,
      'NoDisplay=true',
      `MimeType=${schemes.map((scheme) => `x-scheme-handler/${scheme};`).join('')}`,
      '',
    ].join('\n'),
  );
  await writeFile(
    path.join(home.configHome, 'mimeapps.list'),
    ['[Default Applications]', ...schemes.map((scheme) => `x-scheme-handler/${scheme}=${desktopId}`), ''].join('\n'),
  );

  const opened = async (): Promise<string[]> => {
    try {
      return (await readFile(log, 'utf8')).split('\n').filter(Boolean);
    } catch {
      return [];
    }
  };
  return {
    opened,
    async waitForOpened(count, timeoutMs = 10_000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const urls = await opened();
        if (urls.length >= count || Date.now() > deadline) return urls;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
  };
}
