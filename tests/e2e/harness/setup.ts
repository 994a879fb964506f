// Loaded before every test file: nothing a file started outlives it.
import { afterAll } from 'vitest';
import { stopAllPrograms } from './program.js';
import { stopAllServices } from './service.js';

afterAll(async () => {
  await stopAllPrograms();
  await stopAllServices();
});
