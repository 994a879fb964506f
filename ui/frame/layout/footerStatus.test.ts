import { describe, expect, test } from "vitest";
import { makeNas } from "../testing/renderFrame";
import { footerConnectionText, footerShowsOnline } from "./footerStatus";

describe("footer connection", () => {
  test.each([
    [null, "Ready for server connection", false],
    [makeNas({ name: "Basement", status: "online" }), "Basement · online", true],
    [makeNas({ name: "Basement", status: "offline" }), "Basement · offline", false],
    [makeNas({ name: "Basement", status: "connecting" }), "Basement · connecting", false],
  ])("%#: %s", (nas, text, online) => {
    expect(footerConnectionText(nas)).toBe(text);
    expect(footerShowsOnline(nas)).toBe(online);
  });
});
