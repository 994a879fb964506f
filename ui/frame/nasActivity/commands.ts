// The frame's own command: what holds the NAS now (see nasActivity.ts).
import { command, type CommandTypes, type NoArgs } from "../commands";
import type { NasActivityAnswer } from "./nasActivity";

export const frameCommands = {
  nas_activity: command<NoArgs, NasActivityAnswer>(),
};

declare module "../commands" {
  interface Commands extends CommandTypes<typeof frameCommands> {}
}
