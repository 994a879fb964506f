import { readFileSync, readdirSync, statSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { backdropBlurSelectors, watchBackdropBlur } from "./backdropBlur";

function fakePage() {
  let shown = 0;
  let changed: (() => void) | null = null;
  const asks: boolean[] = [];
  const options = {
    present: () => shown > 0,
    onChange: (listener: () => void) => {
      changed = listener;
      return () => (changed = null);
    },
    ask: (accelerated: boolean) => asks.push(accelerated),
  };
  const set = (count: number) => {
    shown = count;
    changed?.();
  };
  return { options, set, asks, watching: () => changed !== null };
}

describe("the backdrop blur watch", () => {
  it("asks for GL while a blur is shown and lets it go after the last, once per change", () => {
    const page = fakePage();
    const stop = watchBackdropBlur(page.options);
    expect(page.asks).toEqual([]);
    page.set(1);
    page.set(2);
    page.set(1);
    expect(page.asks).toEqual([true]);
    page.set(0);
    page.set(0);
    expect(page.asks).toEqual([true, false]);
    stop();
    expect(page.watching()).toBe(false);
    expect(page.asks).toEqual([true, false]);
  });

  it("asks at once for a blur already shown, and lets it go when stopped", () => {
    const page = fakePage();
    page.set(1);
    const stop = watchBackdropBlur(page.options);
    expect(page.asks).toEqual([true]);
    stop();
    expect(page.asks).toEqual([true, false]);
  });
});

/** Every style sheet of the UI's own folders. */
function styleSheets(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const full = path.join(folder, name);
    if (name === "node_modules" || name === "dist") return [];
    if (statSync(full).isDirectory()) return styleSheets(full);
    return name.endsWith(".css") ? [full] : [];
  });
}

describe("the selectors watched", () => {
  it("are every rule of the style sheets that draws a backdrop filter", () => {
    const root = path.resolve(__dirname, "../..");
    const found = new Set<string>();
    for (const sheet of styleSheets(root)) {
      const text = readFileSync(sheet, "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
      for (const [, selectors, body] of text.matchAll(/([^{}]+)\{([^{}]*)\}/g)) {
        if (!/(^|[\s;])(-webkit-)?backdrop-filter\s*:/.test(body)) continue;
        for (const one of selectors.split(",")) {
          found.add(one.trim().replace(/^\[data-theme="\w+"\]\s+/, ""));
        }
      }
    }
    expect([...found].sort()).toEqual([...backdropBlurSelectors].sort());
  });
});
