// A certificate fingerprint is read and compared a few bytes at a time, so it is drawn in
// groups that a line may end between but never inside: never in the middle of a byte.

export const bytesPerGroup = 4;

/**
 * "AB:CD:EF:..." as groups of `perGroup` bytes, each but the last keeping its trailing colon,
 * so that the groups joined give the fingerprint back unchanged.
 */
export function fingerprintGroups(fingerprint: string, perGroup = bytesPerGroup): string[] {
  const bytes = fingerprint.trim().split(":");
  if (bytes.length === 1) return bytes[0] === "" ? [] : [bytes[0]];
  const groups: string[] = [];
  for (let start = 0; start < bytes.length; start += perGroup) {
    const group = bytes.slice(start, start + perGroup).join(":");
    groups.push(start + perGroup < bytes.length ? `${group}:` : group);
  }
  return groups;
}
