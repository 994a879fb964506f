import type { NasConnection } from "../../servers/connectionStore";

export function footerConnectionText(nas: Pick<NasConnection, "name" | "status"> | null): string {
  return nas ? `${nas.name} · ${nas.status}` : "Ready for server connection";
}

export function footerShowsOnline(nas: Pick<NasConnection, "status"> | null): boolean {
  return nas?.status === "online";
}
