import { describe, expect, test } from "vitest";
import { clickModifiers, emptySelection, selectionReducer, type Selection, type SelectionAction } from "./useSelection";

const order = ["a", "b", "c", "d", "e"];
const click = (key: string, extra: { toggle?: boolean; range?: boolean } = {}): SelectionAction => ({
  type: "click",
  key,
  order,
  ...extra,
});

function after(actions: SelectionAction[], start: Selection = emptySelection) {
  const end = actions.reduce(selectionReducer, start);
  return { selected: [...end.selected].sort(), anchor: end.anchor };
}

describe("selectionReducer", () => {
  test.each([
    ["a click selects one", [click("b"), click("d")], ["d"], "d"],
    ["ctrl-click adds", [click("b"), click("d", { toggle: true })], ["b", "d"], "d"],
    ["ctrl-click on a selected item removes it", [click("b"), click("b", { toggle: true })], [], "b"],
    ["shift-click selects from the anchor", [click("b"), click("d", { range: true })], ["b", "c", "d"], "b"],
    ["a range runs backwards too", [click("d"), click("a", { range: true })], ["a", "b", "c", "d"], "d"],
    ["a second range replaces the first", [click("c"), click("e", { range: true }), click("a", { range: true })], ["a", "b", "c"], "c"],
    ["ctrl-shift adds a range to the selection", [click("a"), click("d", { toggle: true }), click("e", { toggle: true, range: true })], ["a", "d", "e"], "d"],
    ["shift without an anchor selects one", [click("c", { range: true })], ["c"], "c"],
    ["select all takes the list as shown", [click("b"), { type: "select-all", order }], order, "b"],
    ["clear empties and forgets the anchor", [click("b"), { type: "clear" }], [], null],
    ["keep-only drops what left the list", [click("a"), click("c", { toggle: true }), { type: "keep-only", order: ["b", "c"] }], ["c"], "c"],
    ["keep-only forgets an anchor that left", [click("a"), { type: "keep-only", order: ["b"] }], [], null],
  ] as const)("%s", (_, actions, selected, anchor) => {
    expect(after([...actions] as SelectionAction[])).toEqual({ selected: [...selected].sort(), anchor });
  });

  test("an anchor that left the list makes shift-click select one", () => {
    const state = after([click("a")]);
    const next = selectionReducer(
      { selected: new Set(state.selected), anchor: "gone" },
      { type: "click", key: "c", order, range: true },
    );
    expect([...next.selected]).toEqual(["c"]);
  });
});

test.each([
  [{ ctrlKey: true, metaKey: false, shiftKey: false }, { toggle: true, range: false }],
  [{ ctrlKey: false, metaKey: true, shiftKey: false }, { toggle: true, range: false }],
  [{ ctrlKey: false, metaKey: false, shiftKey: true }, { toggle: false, range: true }],
  [{ ctrlKey: false, metaKey: false, shiftKey: false }, { toggle: false, range: false }],
])("clickModifiers(%j) is %j", (event, expected) => {
  expect(clickModifiers(event)).toEqual(expected);
});
