// The saved-server list as text: what is read back from storage and what is written to it.
import type { NasConnection } from "./connectionStore";

export const storeUserId = "local-desktop";
export const storeEntry = "nas_connections";
/** Where an earlier version of the program kept the list, unencrypted. */
export const olderStorageKey = `orvane_nas_${storeUserId}`;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * Reads a stored list. A session id is never kept, and nothing is online before this run has
 * logged in to it. Throws when the text is not a JSON array of records.
 */
export function parseSavedList(text: string): NasConnection[] {
  const value: unknown = JSON.parse(text);
  if (!Array.isArray(value)) {
    throw new Error("Saved servers are not a JSON array");
  }
  return value.map((item, index) => {
    if (!isRecord(item)) {
      throw new Error(`Saved server ${index} is not a JSON object`);
    }
    const { sid: _sid, ...rest } = item;
    return { ...rest, status: "offline" } as unknown as NasConnection;
  });
}

/** The list as it is saved: compact JSON, without session ids, absent members left out. */
export function serializeList(connections: readonly NasConnection[]): string {
  return JSON.stringify(
    connections.map((nas) => {
      const { sid: _sid, ...rest } = nas as NasConnection & { sid?: unknown };
      return rest;
    }),
  );
}
