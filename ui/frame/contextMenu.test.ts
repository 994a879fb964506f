import { describe, expect, test, vi } from "vitest";
import { blockNativeContextMenu } from "./contextMenu";

describe("blockNativeContextMenu", () => {
  test("cancels the web view's menu everywhere while a screen still gets the event", () => {
    const stop = blockNativeContextMenu();
    const element = document.createElement("div");
    document.body.append(element);
    const screenHandler = vi.fn();
    element.addEventListener("contextmenu", screenHandler);

    const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    element.dispatchEvent(event);

    expect(event.defaultPrevented).toBe(true);
    expect(screenHandler).toHaveBeenCalledTimes(1);
    stop();
    element.remove();
  });
});
