import { version } from "../package.json";

/** The version text the UI shows; it is the version of this build. */
export const appVersion = `v${version}`;
