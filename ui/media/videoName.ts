// Turns a video's file name into the title and year the library shows and looks up.

export interface VideoName {
  cleanName: string;
  year?: string;
}

const separator = "[.\\s]";

// A release year stands between separators or brackets; one at the very end, or joined to its
// neighbours by "_" or "-", is part of the title.
const yearPattern = /(?<=[.\s([])((?:19|20)\d{2})(?=[.\s)\]])/i;

// Season and episode marks such as .S01E02, .S01, .S01.EP02, Season 2, Ep 3, .E05, Part 2.
const episodeMarks = [
  new RegExp(`${separator}S\\d{1,2}${separator}?E?P?S?\\s*\\d+`, "gi"),
  new RegExp(`${separator}(?:Season|Series)\\s*\\d+`, "gi"),
  new RegExp(`${separator}(?:Episode|Eps|Ep)\\s*\\d+`, "gi"),
  new RegExp(`${separator}E\\d{1,3}(?=\\s|\\.|$)`, "gi"),
  new RegExp(`${separator}(?:Part|Pt)\\s*\\d+`, "gi"),
];

// Release tags, removed with their leading separator whatever follows them, in this order.
const tagPasses = [
  ["1080p", "720p", "480p", "2160p", "4K", "UHD", "HDR"],
  ["BluRay", "BRRip", "WEB-?DL", "WEBRip", "HDTV", "DVDRip", "HDRip"],
  ["x264", "x265", "H\\.?264", "H\\.?265", "HEVC", "AVC", "AAC", "DTS", "AC3"],
  ["REMUX", "PROPER", "REPACK", "EXTENDED", "UNRATED", "DUBBED"],
].map((tags) => new RegExp(`${separator}(?:${tags.join("|")})`, "gi"));

/** The file name without its extension (the part after the last dot, when it is one). */
export function withoutExtension(name: string): string {
  return name.replace(/\.[^/.]*$/, "");
}

export function parseVideoName(fileName: string): VideoName {
  let name = withoutExtension(fileName);
  let year: string | undefined;
  const found = yearPattern.exec(name);
  if (found) {
    year = found[1];
    name = name.slice(0, Math.max(0, found.index - 1));
  }
  for (const mark of episodeMarks) name = name.replace(mark, " ");
  for (const tags of tagPasses) name = name.replace(tags, " ");
  const cleanName = name
    .replace(/[._-]/g, " ")
    .replace(/\s+/g, " ")
    .replace(/\[.*?\]/g, "")
    .replace(/\(.*?\)/g, "")
    .trim();
  return year === undefined
    ? { cleanName: cleanName || fileName }
    : { cleanName: cleanName || fileName, year };
}
