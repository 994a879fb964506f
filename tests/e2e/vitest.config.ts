import { defineConfig } from 'vitest/config';

// One WebKitWebDriver serves the run, one session at a time: files run one after another.
export default defineConfig({
  test: {
    include: ['specs/**/*.test.ts'],
    setupFiles: ['harness/setup.ts'],
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
