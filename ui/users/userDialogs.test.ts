import { describe, expect, test } from "vitest";
import { refusalDialog, refusalMessage, notPermittedText, weakPasswordText } from "./refusals";
import { canCreate, createArgs, deleteQuestion, editArgs, editFieldsOf, enableQuestion } from "./userDialogs";

describe("the create dialog", () => {
  test.each([
    [{ username: " bob ", password: "x" }, true],
    [{ username: "   ", password: "x" }, false],
    [{ username: "bob", password: "  " }, false],
  ])("%j may be submitted: %s", (fields, allowed) => {
    expect(canCreate({ email: "", description: "", ...fields })).toBe(allowed);
  });

  test("sends the password as typed and the rest trimmed", () => {
    expect(createArgs({ username: " bob ", password: " Pa ss! ", email: " b@x ", description: " Bob " })).toEqual({
      name: "bob",
      password: " Pa ss! ",
      email: "b@x",
      description: "Bob",
    });
  });
});

describe("the edit dialog", () => {
  const initial = editFieldsOf({ name: "maria", email: "m@x", description: "Maria" });

  test.each([
    ["nothing changed", { email: "m@x", description: "Maria" }, { email: null, description: null }],
    ["the e-mail cleared", { email: "", description: "Maria" }, { email: "", description: null }],
    ["the description cleared with blanks", { email: "m@x", description: "   " }, { email: null, description: "" }],
    ["both changed", { email: " n@x ", description: "Maria K." }, { email: "n@x", description: "Maria K." }],
  ])("%s", (_, fields, sent) => {
    expect(editArgs("maria", initial, fields)).toEqual({ name: "maria", ...sent });
  });

  test("a user without an entry starts empty, and typing into an empty field sends it", () => {
    const bare = editFieldsOf(undefined);
    expect(bare).toEqual({ email: "", description: "" });
    expect(editArgs("x", bare, { email: "", description: "d" })).toEqual({ name: "x", email: null, description: "d" });
  });
});

describe("questions and refusals", () => {
  test("enable, disable and delete ask first", () => {
    expect(enableQuestion("tomas", true)).toMatchObject({ title: 'Enable "tomas"?', variant: "info", confirmText: "Enable" });
    expect(enableQuestion("lena", false)).toMatchObject({ title: 'Disable "lena"?', variant: "warning", confirmText: "Disable" });
    expect(deleteQuestion("lena")).toMatchObject({ title: 'Delete "lena"?', variant: "danger", confirmText: "Delete User" });
  });

  test.each([
    ["create", { code: 3121 }, weakPasswordText],
    ["create", { code: 3100 }, "User already exists."],
    ["edit", { code: 3100 }, '{"code":3100}'],
    ["delete", { code: 3106 }, '{"code":3106}'],
    ["enable", { code: 105 }, notPermittedText],
    ["quota", { code: 105 }, notPermittedText],
    ["permission", null, "The NAS refused this change without saying why."],
    ["edit", { code: 120, errors: { name: "email" } }, '{"code":120,"errors":{"name":"email"}}'],
  ] as const)("a refused %s with %j says %j", (kind, error, message) => {
    expect(refusalMessage(kind, error)).toBe(message);
  });

  test("105 is put as the NAS's refusal, not as a missing privilege", () => {
    expect(notPermittedText).toMatch(/NAS refused/);
    expect(notPermittedText).not.toMatch(/you do not have|no permission|not allowed to/i);
  });

  test("refusals are danger dialogs with one OK button", () => {
    expect(refusalDialog("delete", { code: 3106 })).toEqual({
      title: "Delete Failed",
      message: '{"code":3106}',
      variant: "danger",
      showCancel: false,
      confirmText: "OK",
    });
  });
});
