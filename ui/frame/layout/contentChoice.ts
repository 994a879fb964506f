import type { ConnectionState } from "../../servers/connectionStore";

export type ContentChoice =
  | { kind: "connecting"; nasName: string | undefined }
  | { kind: "screen" }
  | { kind: "empty" };

type ContentInputs = Pick<ConnectionState, "isConnecting" | "activeNas" | "connections">;

/** What the content area shows: a running connect wins over the screen of the route. */
export function chooseContent({ isConnecting, activeNas, connections }: ContentInputs): ContentChoice {
  if (isConnecting) {
    const connecting = connections.find((nas) => nas.status === "connecting");
    const nasName = connecting?.name || connecting?.model || undefined;
    return { kind: "connecting", nasName };
  }
  return activeNas ? { kind: "screen" } : { kind: "empty" };
}
