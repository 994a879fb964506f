// jsdom lays nothing out, so every element measures 0 x 0 and a virtualised list shows
// nothing. Tests of such lists give every element the size of a window's content area.

export function giveElementsASize(width = 1000, height = 800): () => void {
  const proto = HTMLElement.prototype;
  const saved = ["clientWidth", "clientHeight"].map(
    (name) => [name, Object.getOwnPropertyDescriptor(proto, name)] as const,
  );
  Object.defineProperty(proto, "clientWidth", { configurable: true, get: () => width });
  Object.defineProperty(proto, "clientHeight", { configurable: true, get: () => height });
  return () => {
    for (const [name, descriptor] of saved) {
      if (descriptor) Object.defineProperty(proto, name, descriptor);
      else delete (proto as unknown as Record<string, unknown>)[name];
    }
  };
}
