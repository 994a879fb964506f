// The contract between the backend's command table and the page's: the same commands, each
// with the same argument keys in the same order. The backend's table is the JSON the build
// writes (build/command_table.json, or $ORVANE_COMMAND_TABLE).
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, test } from "vitest";
import { pageCommands } from "./commandTable";

interface BackendCommand {
  name: string;
  kind: "async" | "sync";
  keys: string[];
}

function backendTable(): BackendCommand[] {
  const repo = path.resolve(__dirname, "..", "..");
  const file =
    process.env.ORVANE_COMMAND_TABLE ??
    path.join(path.resolve(repo, process.env.ORVANE_BUILD_DIR ?? "build"), "command_table.json");
  if (!existsSync(file)) {
    throw new Error(`${file} is missing: build the backend first (scripts/build.sh)`);
  }
  return JSON.parse(readFileSync(file, "utf8")) as BackendCommand[];
}

describe("the page's command table", () => {
  const backend = backendTable();
  const pageKeys = new Map(Object.entries(pageCommands).map(([name, spec]) => [name, spec.keys]));

  test("names exactly the backend's commands", () => {
    expect(Object.keys(pageCommands).sort()).toEqual(backend.map((entry) => entry.name).sort());
  });

  test.each(backend.map((entry) => [entry.name, entry] as const))(
    "%s takes the backend's argument keys in its order",
    (name, entry) => {
      expect(pageKeys.get(name)).toEqual(entry.keys);
    },
  );
});
