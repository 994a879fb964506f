// How sizes, times and kinds of entries are written on the File Station.

const units = ["B", "KB", "MB", "GB", "TB"];

export function formatFileSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return "0 B";
  const index = Math.min(units.length - 1, Math.floor(Math.log(bytes) / Math.log(1024)));
  const value = bytes / 1024 ** index;
  return `${index === 0 ? value.toFixed(0) : value.toFixed(1)} ${units[index]}`;
}

// Formatters are made once: making one per row would cost more than drawing the row.
const timeOfDay = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" });
const dayOfYear = new Intl.DateTimeFormat(undefined, { year: "numeric", month: "short", day: "numeric" });
const fullDate = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "medium" });

/** Today's entries by their time of day, older ones by their date. */
export function formatFileDate(seconds: number, now: Date = new Date()): string {
  const moment = new Date(seconds * 1000);
  const today =
    moment.getFullYear() === now.getFullYear() &&
    moment.getMonth() === now.getMonth() &&
    moment.getDate() === now.getDate();
  return today ? timeOfDay.format(moment) : dayOfYear.format(moment);
}

/** The full local date and time, as the properties show it. */
export function formatFullDate(seconds: number): string {
  return fullDate.format(new Date(seconds * 1000));
}

export type FileKind = "image" | "video" | "audio" | "archive" | "code" | "other";

const kindsByExtension = new Map<string, FileKind>(
  (
    [
      ["image", "jpg jpeg png gif bmp webp svg ico"],
      ["video", "mp4 mkv avi mov wmv flv webm"],
      ["audio", "mp3 wav flac aac ogg wma m4a"],
      ["archive", "zip rar 7z tar gz bz2 xz"],
      ["code", "js ts py rs go java cpp c h html css json xml yaml yml toml sh bat"],
    ] as const
  ).flatMap(([kind, list]) => list.split(" ").map((extension) => [extension, kind] as const)),
);

/** The kind by the text after the last "." (the whole name when it has none). */
export function fileKind(name: string): FileKind {
  const extension = name.slice(name.lastIndexOf(".") + 1).toLowerCase();
  return kindsByExtension.get(extension) ?? "other";
}
