// How a user looks on a card and in the profile: avatar colour and initials, quota sizes and
// the date the password was last changed.

const avatarPalette = [
  "#4ade80",
  "#38bdf8",
  "#a78bfa",
  "#f472b6",
  "#fbbf24",
  "#34d399",
  "#22d3ee",
  "#818cf8",
  "#fb923c",
  "#e879f9",
  "#2dd4bf",
  "#60a5fa",
  "#c084fc",
  "#f87171",
  "#a3e635",
] as const;

/** A colour that stays the same for a name: a string hash over its UTF-16 code units. */
export function pickAvatarColor(name: string): string {
  let h = 0;
  for (let i = 0; i < name.length; ++i) {
    // `h << 5` wraps h to a signed 32-bit integer first; the rest is exact arithmetic.
    h = name.charCodeAt(i) + ((h << 5) - h);
  }
  return avatarPalette[Math.abs(h) % avatarPalette.length];
}

export interface AvatarStyle {
  color: string;
  background: string;
  borderColor: string;
}

export function avatarStyle(name: string): AvatarStyle {
  const color = pickAvatarColor(name);
  return { color, background: `${color}20`, borderColor: `${color}40` };
}

/** "maria.keller" gives "MK", "lena" gives "LE". */
export function makeAvatarInitials(name: string): string {
  const parts = name.split(/[\s._-]+/).filter((part) => part.length > 0);
  const initials = parts.length >= 2 ? parts[0][0] + parts[1][0] : name.slice(0, 2);
  return initials.toUpperCase();
}

const sizeUnits = ["B", "KB", "MB", "GB", "TB"] as const;

/** 1536 gives "2 KB", 1048576 "1.00 MB"; sizes of 1024 TB and more stay in TB. */
export function formatQuotaSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return "0 B";
  let unit = 0;
  while (unit < sizeUnits.length - 1 && bytes >= 1024 ** (unit + 1)) ++unit;
  const value = bytes / 1024 ** unit;
  return `${value.toFixed(unit <= 1 ? 0 : 2)} ${sizeUnits[unit]}`;
}

/** Day/month/year of a time in seconds since 1970, or "N/A" when the NAS gave none. */
export function formatPasswordDate(seconds: unknown): string {
  if (typeof seconds !== "number" || !Number.isFinite(seconds) || seconds === 0) return "N/A";
  return new Date(seconds * 1000).toLocaleDateString("vi-VN", {
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
  });
}
