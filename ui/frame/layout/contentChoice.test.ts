import { describe, expect, test } from "vitest";
import { makeNas } from "../testing/renderFrame";
import { chooseContent, type ContentChoice } from "./contentChoice";

const active = makeNas({ id: "nas-1", name: "Active" });

describe("chooseContent", () => {
  test.each<[string, Parameters<typeof chooseContent>[0], ContentChoice]>([
    ["nothing active", { isConnecting: false, activeNas: null, connections: [] }, { kind: "empty" }],
    ["an active server", { isConnecting: false, activeNas: active, connections: [active] }, { kind: "screen" }],
    [
      "a connect wins over the active server and names the connecting one",
      {
        isConnecting: true,
        activeNas: active,
        connections: [active, makeNas({ id: "nas-2", name: "Next", status: "connecting" })],
      },
      { kind: "connecting", nasName: "Next" },
    ],
    [
      "the first connecting server in list order",
      {
        isConnecting: true,
        activeNas: null,
        connections: [
          makeNas({ id: "a", name: "First", status: "connecting" }),
          makeNas({ id: "b", name: "Second", status: "connecting" }),
        ],
      },
      { kind: "connecting", nasName: "First" },
    ],
    [
      "an empty name falls back to the model",
      { isConnecting: true, activeNas: null, connections: [makeNas({ name: "", model: "DS918+", status: "connecting" })] },
      { kind: "connecting", nasName: "DS918+" },
    ],
    [
      "neither name nor model gives no name",
      { isConnecting: true, activeNas: null, connections: [makeNas({ name: "", model: null, status: "connecting" })] },
      { kind: "connecting", nasName: undefined },
    ],
    [
      "no server marked connecting gives no name",
      { isConnecting: true, activeNas: null, connections: [makeNas({ status: "offline" })] },
      { kind: "connecting", nasName: undefined },
    ],
  ])("%s", (_, inputs, expected) => {
    expect(chooseContent(inputs)).toEqual(expected);
  });
});
