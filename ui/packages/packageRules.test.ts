import { describe, expect, test } from "vitest";
import {
  catalogueOutcome,
  categories,
  cataloguePicture,
  detectVolume,
  emptyInstalledText,
  filterCatalogue,
  filterInstalled,
  installedIds,
  installedListOutcome,
  installedSections,
  isCatalogueInstalled,
  isPackageRunning,
  isPackageStartable,
  isSystemPackage,
  packageDescription,
  packageId,
  packageStats,
  packageVersion,
  shownName,
  statusBadge,
} from "./packageRules";
import type { CatalogPackage, InstalledPackage } from "./packageTypes";

function pkg(overrides: InstalledPackage = {}): InstalledPackage {
  return { id: "TextEditor", dname: "Text Editor", version: "3.1", ...overrides };
}

describe("installed package fields", () => {
  test.each<[InstalledPackage, string, string]>([
    [{ id: "a", name: "b", dname: "A" }, "a", "A"],
    [{ id: "", name: "b" }, "b", "b"],
    [{ name: "b" }, "b", "b"],
    [{ id: "a" }, "a", "a"],
    [{}, "", ""],
  ])("%j has id %j and shows %j", (record, id, name) => {
    expect(packageId(record)).toBe(id);
    expect(shownName(record)).toBe(name);
  });

  test("the description and version fall back", () => {
    expect(packageDescription(pkg({ desc: "top", additional: { description: "extra" } }))).toBe("extra");
    expect(packageDescription(pkg({ desc: "top", additional: { description: "" } }))).toBe("top");
    expect(packageVersion({ version: "" })).toBe("?");
    expect(packageVersion({ version: "1.2" })).toBe("1.2");
  });
});

describe("status badges", () => {
  test.each<[string, InstalledPackage, boolean]>([
    ["neither additional nor a top-level mark", { id: "x" }, false],
    ["top-level status", { status: "running" }, true],
    ["top-level flag", { is_running: true }, true],
    ["additional status", { additional: { status: "running" } }, true],
    ["additional origin", { additional: { status: "stop", status_origin: "running" } }, true],
    ["additional running_status", { additional: { running_status: "running" } }, true],
    ["additional flag", { additional: { is_running: true } }, true],
    ["stopped everywhere", { status: "stop", additional: { status: "stop", is_running: false } }, false],
    ["letter case counts", { status: "Running" }, false],
  ])("%s", (_, record, running) => {
    expect(isPackageRunning(record)).toBe(running);
    expect(statusBadge(isPackageRunning(record)).label).toBe(running ? "Running" : "Stopped");
  });

  test.each<[InstalledPackage["additional"], boolean, boolean]>([
    [undefined, false, false],
    [{ startable: true }, true, false],
    [{ startable: false, install_type: "system" }, false, true],
    [{ install_type: "system", ctl_uninstall: true }, false, false],
    [{ install_type: "", ctl_uninstall: false }, false, false],
  ])("additional %j: startable %s, system %s", (additional, startable, system) => {
    expect(isPackageStartable(pkg({ additional }))).toBe(startable);
    expect(isSystemPackage(pkg({ additional }))).toBe(system);
  });
});

describe("the installed tab", () => {
  const list = [
    pkg({ id: "a", dname: "Audio Station", status: "running" }),
    pkg({ id: "b", dname: "Backup", status: "stop" }),
    pkg({ id: "c", dname: "Cloud Audio", is_running: true }),
  ];

  test.each<[string, string[], [number, number, number]]>([
    ["", ["a", "b", "c"], [3, 2, 1]],
    ["AUDIO", ["a", "c"], [2, 2, 0]],
    ["nothing", [], [0, 0, 0]],
  ])("search %j keeps %j and counts %j", (search, ids, [total, running, stopped]) => {
    const filtered = filterInstalled(list, search);
    expect(filtered.map(packageId)).toEqual(ids);
    expect(packageStats(filtered)).toEqual({ total, running, stopped });
  });

  test("sections keep list order", () => {
    const sections = installedSections(list);
    expect(sections.running.map(packageId)).toEqual(["a", "c"]);
    expect(sections.stopped.map(packageId)).toEqual(["b"]);
  });

  test("the empty text depends on the search", () => {
    expect(emptyInstalledText("")).toBe("No packages installed");
    expect(emptyInstalledText("x")).toBe("No packages match your search");
  });
});

describe("the install volume", () => {
  const at = (path?: string) => pkg({ additional: { installed_info: path === undefined ? undefined : { path } } });
  test.each<[InstalledPackage[], string]>([
    [[], "/volume1"],
    [[at()], "/volume1"],
    [[at("/volume12/app")], "/volume12"],
    [[at("/volume2/@appstore/x"), at("/volume3/y")], "/volume2"],
    [[at("/volumeX/app")], "/volume1"],
    [[at("/mnt/volume2/app")], "/volume1"],
  ])("%j gives %s", (list, volume) => {
    expect(detectVolume(list, "/volume1")).toBe(volume);
  });
});

describe("the catalogue beside the installed list", () => {
  const catalogue: CatalogPackage[] = [
    { id: "TextEditor", dname: "Text Editor", desc: "Edit text", category: "Productivity" },
    { id: "NoteStation", dname: "Note Station", desc: "Take notes", category: "Productivity" },
    { id: "AudioStation", dname: "Audio Station", category: "Multimedia" },
    { id: "Bare", category: "" },
  ];

  test("categories are distinct, non-empty and sorted", () => {
    expect(categories(catalogue)).toEqual(["Multimedia", "Productivity"]);
  });

  test.each<[string, string, string[]]>([
    ["", "all", ["TextEditor", "NoteStation", "AudioStation", "Bare"]],
    ["notes", "all", ["NoteStation"]],
    ["station", "Multimedia", ["AudioStation"]],
    ["bare", "all", ["Bare"]],
    ["", "Productivity", ["TextEditor", "NoteStation"]],
  ])("search %j in %s", (search, category, ids) => {
    expect(filterCatalogue(catalogue, search, category).map((entry) => entry.id)).toEqual(ids);
  });

  test("an entry is installed when an installed id, or a name standing in for one, matches", () => {
    const ids = installedIds([pkg({ id: "TextEditor" }), { name: "AudioStation" }]);
    expect(catalogue.map((entry) => isCatalogueInstalled(entry, ids))).toEqual([true, false, true, false]);
  });

  test("the picture is the icon, else the first thumbnail", () => {
    expect(cataloguePicture({ icon: "i.png", thumbnail: ["t.png"] })).toBe("i.png");
    expect(cataloguePicture({ icon: "", thumbnail: ["t.png"] })).toBe("t.png");
    expect(cataloguePicture({})).toBe("");
  });
});

describe("replies", () => {
  test.each([
    [{ success: true, data: { packages: [pkg()] } }, { kind: "list", packages: [pkg()] }],
    [{ success: true, data: {} }, { kind: "list", packages: [] }],
    [{ success: true }, { kind: "list", packages: [] }],
    [
      { success: false, error: { code: 105 } },
      {
        kind: "refused",
        error:
          "The NAS refused the list of installed packages (error code 105: this account has no permission; an administrator is needed).",
      },
    ],
    [{}, { kind: "refused", error: "The NAS refused the list of installed packages (no error code)." }],
  ])("installed list %j", (reply, outcome) => {
    expect(installedListOutcome(reply)).toEqual(outcome);
  });

  test("the catalogue drops beta releases and reports a refusal", () => {
    const reply = { success: true, data: { packages: [{ id: "a" }, { id: "b", beta: true }, { id: "c", beta: false }] } };
    expect(catalogueOutcome(reply)).toEqual({ kind: "list", packages: [{ id: "a" }, { id: "c", beta: false }] });
    expect(catalogueOutcome({ success: false, error: { code: 100 } })).toEqual({
      kind: "refused",
      error: "The NAS could not load the package catalogue (error code 100: unknown error).",
    });
  });
});
