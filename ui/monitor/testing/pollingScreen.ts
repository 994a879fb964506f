// What the tests of the polling screens share: fake timers, the system-information command in
// the bridge's place, and a way to let timers and answers run.
import { act } from "@testing-library/react";
import { afterEach, beforeEach, vi } from "vitest";
import { mockInvoke, type InvokeMock } from "../../frame/commands";
import type { SystemInfo } from "../systemInfo";

export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Lets `ms` of fake time pass, and every answer that falls due meanwhile arrive. */
export async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/**
 * Installs fake timers around each test of the file; `answer` puts a handler in the place of
 * nas_get_system_info, `calls` counts the calls made so far.
 */
export function fakeSystemInfo() {
  let mock: InvokeMock | null = null;
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    mock?.restore();
    mock = null;
    vi.useRealTimers();
  });
  return {
    answer(handler: () => SystemInfo | Promise<SystemInfo>) {
      mock = mockInvoke({ nas_get_system_info: handler });
    },
    calls: () => mock?.calls.filter((call) => call.name === "nas_get_system_info").length ?? 0,
  };
}
