// A NAS model name to its front picture, or failing that to a colour of its family.

const pictureFiles = import.meta.glob<string>("../assets/nas_models/*.png", {
  eager: true,
  query: "?url",
  import: "default",
});

function stemOf(file: string): string {
  return file.slice(file.lastIndexOf("/") + 1, -".png".length);
}

/**
 * Stems in ascending code-point order: the lookups below take the first match in this order,
 * so the order decides which picture a loose model name gets.
 */
export const ModelPictureTable: ReadonlyMap<string, string> = new Map(
  Object.entries(pictureFiles)
    .map(([file, url]) => [stemOf(file), url] as const)
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)),
);

const stems = [...ModelPictureTable.keys()];

function exactStem(name: string): string | undefined {
  const lower = name.toLowerCase();
  return stems.find((stem) => stem.toLowerCase() === lower);
}

function matchingStem(name: string): string | undefined {
  const exact = exactStem(name);
  if (exact) return exact;

  if (name.endsWith("plus")) {
    const withoutPlus = exactStem(name.slice(0, -"plus".length));
    if (withoutPlus) return withoutPlus;
  }

  const lower = name.toLowerCase();
  const contained = stems.find((stem) => stem.length > 3 && lower.includes(stem.toLowerCase()));
  if (contained) return contained;

  // Same series, another year or variant: DS1522xs still looks like a DS15xx.
  const family = /^(DS|RS)\d\d/i.exec(name);
  if (family) {
    const prefix = family[0].toUpperCase();
    return stems.find((stem) => stem.toUpperCase().startsWith(prefix));
  }
  return undefined;
}

export function normalizeModelName(model: string): string {
  return model.trim().replaceAll("+", "plus").replace(/\s+/g, "");
}

export function findModelPicture(model: string | null | undefined): string | null {
  if (!model) return null;
  const stem = matchingStem(normalizeModelName(model));
  return stem ? (ModelPictureTable.get(stem) ?? null) : null;
}

const accentFamilies: ReadonlyArray<readonly [ReadonlyArray<string>, string]> = [
  [["DS36", "DS38", "DS24", "DS18"], "#E3B23C"],
  [["DS15", "DS16"], "#4ADE80"],
  [["DS9", "DS7", "DS4"], "#60A5FA"],
];

export function modelAccentColor(model: string | null | undefined): string {
  if (!model) return "var(--color-accent)";
  const upper = model.toUpperCase();
  const family = accentFamilies.find(([marks]) => marks.some((mark) => upper.includes(mark)));
  return family ? family[1] : "#A78BFA";
}
