export { ProgramHome } from './home.js';
export { InvokeError, Program, launchProgram, stopAllPrograms } from './program.js';
export type { InvokeOutcome, LaunchOptions } from './program.js';
export { artifactsDir, buildDir, fakeDsmBinary, programBinary, repoRoot, shellProbeBinary } from './paths.js';
export { Service, startService, stopAllServices } from './service.js';
export type { ServiceOptions } from './service.js';
export { recordOpenedUrls } from './url_recorder.js';
export type { UrlRecorder } from './url_recorder.js';
