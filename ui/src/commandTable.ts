// The page's table of backend commands, joined from every feature's commands.ts. Importing it
// also brings each feature's command types into `invoke`.
import { fileCommands } from "../files/commands";
import { frameCommands } from "../frame/nasActivity/commands";
import { mediaCommands } from "../media/commands";
import { monitorCommands } from "../monitor/commands";
import { packageCommands } from "../packages/commands";
import { photoCommands } from "../photos/commands";
import { serverCommands } from "../servers/commands";
import { userCommands } from "../users/commands";

export const pageCommands = {
  ...frameCommands,
  ...serverCommands,
  ...monitorCommands,
  ...fileCommands,
  ...mediaCommands,
  ...photoCommands,
  ...userCommands,
  ...packageCommands,
};
