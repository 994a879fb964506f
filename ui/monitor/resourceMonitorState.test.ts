import { describe, expect, test } from "vitest";
import {
  answerArrived,
  freshness,
  keptNotice,
  missingReason,
  historyLength,
  initialResourceMonitorState,
  pollFailed,
  pollOverdue,
  type ResourceMonitorState,
} from "./resourceMonitorState";
import type { SystemInfo, UtilizationData } from "./systemInfo";

function utilization(cpu: number, rx = 1000, tx = 100): UtilizationData {
  return {
    cpu: { user_load: cpu, system_load: 0 },
    memory: { total_real: 1000, avail_real: 250, buffer: 0, cached: 0 },
    network: [
      { device: "total", rx, tx },
      { device: "eth0", rx, tx },
    ],
  };
}

function info(util: UtilizationData | null, storage: SystemInfo["storage"] = { volumes: [] }): SystemInfo {
  return { dsm: null, utilization: util, storage, packages: null };
}

function run(answers: Array<SystemInfo | string>, start = 1_000_000): ResourceMonitorState {
  return answers.reduce<ResourceMonitorState>(
    (state, answer, i) =>
      typeof answer === "string" ? pollFailed(state, answer) : answerArrived(state, answer, start + i * 5_000),
    initialResourceMonitorState,
  );
}

describe("the Resource Monitor's state", () => {
  test("each answer adds a CPU, RAM and network sample; network samples are the rates given", () => {
    const state = run([info(utilization(10, 5_120_000, 51_200)), info(utilization(20, 1000, 0))]);
    expect(state.loading).toBe(false);
    expect(state.history.cpu.map((s) => s.value)).toEqual([10, 20]);
    expect(state.history.ram.map((s) => s.value)).toEqual([75, 75]);
    // The first answer gives a sample too, and a smaller rate is a smaller rate, not 0.
    expect(state.history.network).toEqual([
      { time: 1_000_000, rx: 5_120_000, tx: 51_200 },
      { time: 1_005_000, rx: 1000, tx: 0 },
    ]);
  });

  test(`the histories keep the last ${historyLength} samples`, () => {
    const state = run(Array.from({ length: 61 }, (_, i) => info(utilization(i))));
    expect(state.history.cpu).toHaveLength(60);
    expect(state.history.cpu[0].value).toBe(1);
    expect(state.history.cpu[59].value).toBe(60);
    expect(state.history.network).toHaveLength(60);
  });

  test("an answer without utilization (a busy NAS's 1055) keeps the last figures and adds no sample", () => {
    const state = run([info(utilization(10)), info(null, null)]);
    expect(state.utilization?.data.cpu?.user_load).toBe(10);
    expect(state.storage?.data).toEqual({ volumes: [] });
    expect(state.history.cpu).toHaveLength(1);
    expect(freshness(state, state.utilization)).toBe("kept");
    expect(state.utilization?.at).toBe(1_000_000);
    expect(state.answeredAt).toBe(1_005_000);

    const recovered = answerArrived(state, info(utilization(30)), 1_010_000);
    expect(freshness(recovered, recovered.utilization)).toBe("current");
    expect(recovered.history.cpu.map((s) => s.value)).toEqual([10, 30]);
  });

  test("figures never given are 'never', not zeros; a non-object member counts as not given", () => {
    const state = run([info(null, null), { ...info(null), storage: [] as unknown as SystemInfo["storage"] }]);
    expect(state.utilization).toBeNull();
    expect(state.storage).toBeNull();
    expect(freshness(state, state.utilization)).toBe("never");
    expect(state.history).toEqual({ cpu: [], ram: [], network: [] });
  });

  test("a failed poll shows its text and keeps everything; the next answer clears it", () => {
    const failed = run([info(utilization(10)), "Not connected"]);
    expect(failed.error).toBe("Not connected");
    expect(failed.utilization?.data.cpu?.user_load).toBe(10);
    expect(failed.history.cpu).toHaveLength(1);
    expect(freshness(failed, failed.utilization)).toBe("kept");
    expect(pollFailed(initialResourceMonitorState, "").error).toBe("Failed to fetch data");
    expect(pollFailed(initialResourceMonitorState, "x").loading).toBe(false);

    const again = answerArrived(failed, info(utilization(12)), 2_000_000);
    expect(again.error).toBeNull();
  });

  test("an overdue poll marks the figures as kept until the next answer", () => {
    const state = pollOverdue(run([info(utilization(10))]));
    expect(freshness(state, state.utilization)).toBe("kept");
    const answered = answerArrived(state, info(utilization(10)), 9_000_000);
    expect(answered.overdue).toBe(false);
    expect(freshness(answered, answered.utilization)).toBe("current");
  });
});

describe("what the screen says about missing and kept figures", () => {
  const time = (t: number) => `t${t}`;

  test.each([
    ["before any answer", initialResourceMonitorState, true, "Not read yet: the NAS has not answered"],
    ["an administrator's NAS that gave none", run([info(null, null)]), true, "The NAS did not give these figures"],
    ["another account", run([info(null, null)]), false, "Not available to this account: it needs an administrator"],
  ])("%s", (_, state, isAdmin, reason) => {
    expect(missingReason(state, isAdmin)).toBe(reason);
  });

  test("kept figures say since when, and why when the NAS left them out", () => {
    const fresh = run([info(utilization(10))]);
    expect(keptNotice(fresh, "utilization", fresh.utilization, time)).toBeNull();
    const left = answerArrived(fresh, info(null), 1_005_000);
    expect(keptNotice(left, "utilization", left.utilization, time)).toBe(
      "The NAS did not give its utilization at the last refresh; showing the figures of t1000000.",
    );
    const failed = pollFailed(fresh, "Network error: timed out");
    expect(keptNotice(failed, "utilization", failed.utilization, time)).toBe("Showing the utilization figures of t1000000.");
    expect(keptNotice(initialResourceMonitorState, "storage", null, time)).toBeNull();
  });
});
