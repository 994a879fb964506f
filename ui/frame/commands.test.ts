import { afterEach, describe, expect, test } from "vitest";
import { invoke, mockInvoke } from "./commands";

afterEach(() => {
  delete window.orvane;
});

describe("invoke", () => {
  test("passes name and arguments to the page bridge", async () => {
    const seen: unknown[] = [];
    window.orvane = {
      invoke: (name, args) => {
        seen.push([name, args]);
        return Promise.resolve("stored");
      },
    };
    await expect(invoke("secure_load", { userUid: "local-desktop", key: "k" })).resolves.toBe("stored");
    await invoke("window:close");
    expect(seen).toEqual([
      ["secure_load", { userUid: "local-desktop", key: "k" }],
      ["window:close", {}],
    ]);
  });

  test("without the bridge the call is refused, not thrown", async () => {
    await expect(invoke("nas_logout")).rejects.toThrow("The desktop shell is not available");
  });
});

describe("mockInvoke", () => {
  test("answers from its handlers and records the calls", async () => {
    const mock = mockInvoke({ get_proxy_port: () => 41234 });
    await expect(invoke("get_proxy_port")).resolves.toBe(41234);
    expect(mock.calls).toEqual([{ name: "get_proxy_port", args: {} }]);
    mock.restore();
  });

  test("a handler that throws rejects the call", async () => {
    const mock = mockInvoke({ nas_logout: () => { throw new Error("Not connected"); } });
    await expect(invoke("nas_logout")).rejects.toThrow("Not connected");
    mock.restore();
  });

  test("a command it was not given throws at once", () => {
    const mock = mockInvoke({});
    expect(() => invoke("nas_discover")).toThrow("mockInvoke: unexpected command nas_discover");
    mock.restore();
  });

  test("restore puts the bridge back", async () => {
    mockInvoke({}).restore();
    await expect(invoke("nas_discover")).rejects.toThrow("The desktop shell is not available");
  });
});
