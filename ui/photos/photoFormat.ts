// How the Photos screen writes sizes, dates and month titles. `locale` is the system's unless a
// caller (a test) names one.

const units = ["KB", "MB", "GB"] as const;

export function formatPhotoSize(bytes: number | null | undefined): string {
  if (!bytes || !Number.isFinite(bytes) || bytes <= 0) return "—";
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

export function formatPhotoDate(
  seconds: number | null | undefined,
  withTime = false,
  locale?: string,
): string {
  if (!seconds) return "Date unavailable";
  const format = new Intl.DateTimeFormat(locale, {
    dateStyle: "medium",
    ...(withTime ? { timeStyle: "short" } : {}),
  });
  return format.format(new Date(seconds * 1000));
}

export function formatMonthTitle(seconds: number | null | undefined, locale?: string): string {
  if (!seconds) return "Date unavailable";
  return new Intl.DateTimeFormat(locale, { month: "long", year: "numeric" }).format(
    new Date(seconds * 1000),
  );
}

export function formatCount(count: number, locale?: string): string {
  return new Intl.NumberFormat(locale).format(count);
}
