import { describe, expect, test } from "vitest";
import { accessReducer, initialAccessState, type AccessAction } from "./accessTabsState";
import { initialUsersScreenState, usersScreenReducer, type UsersScreenAction } from "./usersScreenState";

function runScreen(...actions: UsersScreenAction[]) {
  return actions.reduce(usersScreenReducer, initialUsersScreenState);
}

function runAccess(...actions: AccessAction[]) {
  return actions.reduce(accessReducer, initialAccessState);
}

describe("the screen's transitions", () => {
  test.each([
    ["reopening the same user keeps the tabs", "maria", true],
    ["opening another user hides them", "lena", false],
  ])("%s", (_, next, shown) => {
    const state = runScreen({ type: "profileOpened", name: "maria" }, { type: "accessShown" }, { type: "profileOpened", name: next });
    expect(state.accessShown).toBe(shown);
    expect(state.profileLoading).toBe(true);
  });

  test("a late profile for a user no longer selected is dropped", () => {
    const state = runScreen(
      { type: "profileOpened", name: "maria" },
      { type: "profileOpened", name: "lena" },
      { type: "profileLoaded", name: "maria", profile: { name: "maria" }, quotaRows: [] },
    );
    expect(state.profile).toBeNull();
    const loaded = usersScreenReducer(state, { type: "profileLoaded", name: "lena", profile: { name: "lena" }, quotaRows: [] });
    expect(loaded.profile).toEqual({ name: "lena" });
  });

  test("a list that could not be read keeps the old one", () => {
    const state = runScreen(
      { type: "loaded", outcome: { users: [{ name: "a" }], groupCount: 2, administrators: new Set(), banner: null } },
      { type: "loadStarted" },
      { type: "loaded", outcome: { administrators: new Set(), banner: "Network error: x" } },
    );
    expect(state.users).toEqual([{ name: "a" }]);
    expect(state.groupCount).toBe(2);
    expect(state.banner).toBe("Network error: x");
  });
});

describe("the tabs' transitions", () => {
  test("each running change keeps its own spinner", () => {
    const state = runAccess(
      { type: "busy", key: "share-a", running: true },
      { type: "busy", key: "share-b", running: true },
      { type: "busy", key: "share-a", running: false },
    );
    expect([...state.busy]).toEqual(["share-b"]);
  });

  test("the pencil opens the editor on one volume and closes it on the same one", () => {
    const opened = runAccess({ type: "editorToggled", volume: "/volume1", text: "2" }, { type: "editorToggled", volume: "/volume2", text: "0" });
    expect(opened.editor).toEqual({ volume: "/volume2", text: "0", message: null });
    const refused = accessReducer(opened, { type: "editorRefused", message: "no" });
    expect(accessReducer(refused, { type: "editorTyped", text: "5" }).editor).toEqual({ volume: "/volume2", text: "5", message: null });
    expect(accessReducer(opened, { type: "editorToggled", volume: "/volume2", text: "0" }).editor).toBeNull();
  });
});
