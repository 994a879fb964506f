import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fetchThumbnail, NotAPicture } from "./fetchThumbnail";
import { photoThumbAddress, usesProxy } from "./thumbnailAddress";
import { ThumbnailCache, thumbnailKey, thumbnailScope } from "./thumbnailCache";
import { createSearchDelay } from "./searchDelay";
import { JobWithdrawn, ThumbnailQueue } from "./thumbnailQueue";

interface Gate {
  resolve: (value: string) => void;
  reject: (error: unknown) => void;
}

function gatedJobs() {
  const gates: Gate[] = [];
  const job = () => new Promise<string>((resolve, reject) => gates.push({ resolve, reject }));
  return { gates, job };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("ThumbnailQueue", () => {
  test("runs at most eight jobs, starting the next ones in order as each settles", async () => {
    const queue = new ThumbnailQueue();
    const { gates, job } = gatedJobs();
    const results: string[] = [];
    for (let i = 0; i < 11; i += 1) {
      queue.add(job).promise.then(
        (value) => results.push(value),
        () => results.push(`failed ${i}`),
      );
    }
    expect([queue.running, queue.queued, gates.length]).toEqual([8, 3, 8]);

    gates[0].resolve("a");
    gates[1].reject(new Error("no"));
    await settle();
    expect([queue.running, queue.queued, gates.length]).toEqual([8, 1, 10]);
    expect(results).toEqual(["a", "failed 1"]);

    gates.slice(2).forEach((gate, i) => gate.resolve(`r${i}`));
    await settle();
    await settle();
    expect([queue.running, queue.queued, gates.length]).toEqual([1, 0, 11]);
  });

  test("a job withdrawn before it starts is never run; a running one is not withdrawn", async () => {
    const queue = new ThumbnailQueue(1);
    const { gates, job } = gatedJobs();
    const first = queue.add(job);
    const second = queue.add(job);
    const third = queue.add(job);
    expect(first.withdraw()).toBe(false);
    expect(second.withdraw()).toBe(true);
    await expect(second.promise).rejects.toBeInstanceOf(JobWithdrawn);
    gates[0].resolve("first");
    await expect(first.promise).resolves.toBe("first");
    await settle();
    expect(gates.length).toBe(2); // the third ran, the second never did
    gates[1].resolve("third");
    await expect(third.promise).resolves.toBe("third");
  });

  test("a job that throws frees its place", async () => {
    const queue = new ThumbnailQueue(1);
    const broken = queue.add(() => {
      throw new Error("at once");
    });
    await expect(broken.promise).rejects.toThrow("at once");
    await expect(queue.add(async () => "next").promise).resolves.toBe("next");
  });
});

describe("ThumbnailCache", () => {
  const picture = { space: "personal" as const, id: 7, size: "m" as const, cacheKey: "7_1" };

  test("keys name the NAS and account, the space, the item, the size and the cache key", () => {
    const scope = thumbnailScope("nas-1", "demo");
    const keys = new Set([
      thumbnailKey(scope, picture),
      thumbnailKey(thumbnailScope("nas-2", "demo"), picture),
      thumbnailKey(thumbnailScope("nas-1", "maria"), picture),
      thumbnailKey(scope, { ...picture, space: "shared" }),
      thumbnailKey(scope, { ...picture, id: 8 }),
      thumbnailKey(scope, { ...picture, size: "xl" }),
      thumbnailKey(scope, { ...picture, cacheKey: "7_2" }),
    ]);
    expect(keys.size).toBe(7);
  });

  test("past its limit the whole cache is emptied and the new picture is its only entry", () => {
    const cache = new ThumbnailCache(450);
    for (let i = 0; i < 451; i += 1) cache.store(`k${i}`, `p${i}`);
    expect(cache.size).toBe(451);
    cache.store("next", "picture");
    expect(cache.size).toBe(1);
    expect(cache.get("next")).toBe("picture");
  });

  test("another NAS or account, or a logout, empties it", () => {
    const cache = new ThumbnailCache();
    cache.enterScope("nas-1/demo");
    cache.store("a", "1");
    cache.enterScope("nas-1/demo");
    expect(cache.size).toBe(1);
    cache.enterScope("nas-2/demo");
    expect(cache.size).toBe(0);
    cache.store("b", "2");
    cache.enterScope(null);
    expect(cache.get("b")).toBeUndefined();
  });
});

describe("fetchThumbnail", () => {
  const jpeg = "data:image/jpeg;base64,/9j/";

  test.each([
    [["fail", jpeg], jpeg, [450]],
    [["fail", "fail", jpeg], jpeg, [450, 900]],
    [["fail", "fail", "fail"], "fail 3", [450, 900]],
    // A refusal is no picture, and asking again changes nothing.
    [["data:application/json;base64,e30=", jpeg], "NotAPicture", []],
  ])("answers %j: %s after waiting %j", async (answers, outcome, waits) => {
    let calls = 0;
    const waited: number[] = [];
    const once = async () => {
      const answer = answers[calls];
      calls += 1;
      if (answer === "fail") throw new Error(`fail ${calls}`);
      return answer;
    };
    const result = fetchThumbnail(once, async (ms) => {
      waited.push(ms);
    });
    if (outcome === jpeg) await expect(result).resolves.toBe(jpeg);
    else if (outcome === "NotAPicture") await expect(result).rejects.toBeInstanceOf(NotAPicture);
    else await expect(result).rejects.toThrow(outcome);
    expect(waited).toEqual(waits);
  });
});

describe("the search term", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  test("follows the trimmed text 350 ms after the last keystroke, once per new term", () => {
    const terms: string[] = [];
    const delay = createSearchDelay((term) => terms.push(term));
    delay.type("b");
    vi.advanceTimersByTime(200);
    delay.type("be");
    vi.advanceTimersByTime(349);
    expect(terms).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(terms).toEqual(["be"]);
    delay.type(" be  ");
    vi.advanceTimersByTime(350);
    expect(terms).toEqual(["be"]); // the same term once trimmed
    delay.type("");
    vi.advanceTimersByTime(350);
    expect(terms).toEqual(["be", ""]);
    delay.reset("lake");
    delay.type("lake");
    vi.advanceTimersByTime(350);
    expect(terms).toEqual(["be", ""]);
    delay.type("x");
    delay.cancel();
    vi.advanceTimersByTime(1000);
    expect(terms).toEqual(["be", ""]);
  });
});

describe("the proxy's thumbnail address", () => {
  const picture = { space: "shared" as const, id: 56, size: "xl" as const, cacheKey: "56_9" };
  const route = { port: 4242, token: "t0k3n", login: 2 };

  test("names the login, space, item, cache key and size, and never the session", () => {
    const address = new URL(photoThumbAddress(route, picture, "p&ss"));
    expect(`${address.origin}${address.pathname}`).toBe("http://127.0.0.1:4242/photo-thumb");
    expect(Object.fromEntries(address.searchParams)).toEqual({
      token: "t0k3n",
      gen: "2",
      space: "shared",
      id: "56",
      cache_key: "56_9",
      size: "xl",
      passphrase: "p&ss",
    });
    expect(address.search).not.toMatch(/sid/i);
  });

  test("changes with the login and with every part of the picture's key", () => {
    const addresses = new Set([
      photoThumbAddress(route, picture),
      photoThumbAddress({ ...route, login: 3 }, picture),
      photoThumbAddress(route, { ...picture, space: "personal" }),
      photoThumbAddress(route, { ...picture, id: 57 }),
      photoThumbAddress(route, { ...picture, size: "m" }),
      photoThumbAddress(route, { ...picture, cacheKey: "56_10" }),
    ]);
    expect(addresses.size).toBe(6);
  });

  test.each([
    [null, false],
    [{ port: 0, token: "t", login: 1 }, false],
    [{ port: 4242, token: "", login: 1 }, false],
    [{ port: 4242, token: "t", login: 0 }, false],
    [{ port: 4242, token: "t", login: 1 }, true],
  ])("is used for %j: %s", (candidate, used) => {
    expect(usesProxy(candidate)).toBe(used);
  });
});
