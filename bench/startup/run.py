#!/usr/bin/env python3
"""Start-up cost of the program beside a bare WebKitGTK window showing the same page.

Prints, for each, the time from process start to the page's first paint and the memory of the
whole process tree (PSS of the program and its web, network and other helper processes, from
/proc/<pid>/smaps_rollup; RSS would count the shared libraries once per process), and the
ratios program / bare window. Target: both ratios within 1.25.

Runs in a network namespace of its own with only loopback up, under an Xvfb display of its own,
with WebKitWebDriver starting both programs (each with fresh user folders). Rounds alternate
between the two so that both see the same machine state; medians are reported.

    bench/startup/run.py [--rounds N] [--settle SECONDS] [--build-dir DIR] [--page-dir DIR]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_bench as wb  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TARGET = 1.25


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds after the first paint before memory is read")
    parser.add_argument("--build-dir", default=os.environ.get("ORVANE_BUILD_DIR", "build"))
    parser.add_argument("--page-dir", help="the built UI, served to the bare window "
                        "(default: the build's core/config/ui_dist, else ui/dist)")
    return parser.parse_args()


FIRST_PAINT = """
const paints = performance.getEntriesByType('paint');
const paint = paints.find((entry) => entry.name === 'first-contentful-paint')
  || paints.find((entry) => entry.name === 'first-paint');
return paint ? performance.timeOrigin + paint.startTime : null;
"""


def measure(driver_url, scratch, name, command, args, settle):
    script, home = wb.launcher(scratch, name, command)
    window = wb.Window(driver_url, script, args)
    try:
        painted = window.wait_for(FIRST_PAINT, timeout=60)
        with open(os.path.join(home, "start")) as text:
            started_ms = int(text.read()) / 1e6
        time.sleep(settle)
        with open(os.path.join(home, "pid")) as text:
            tree = wb.descendants(int(text.read()))
        return painted - started_ms, wb.pss_kib(tree) / 1024, len(tree)
    finally:
        window.close()


def main():
    options = parse_args()
    build = os.path.join(REPO, options.build_dir) if not os.path.isabs(options.build_dir) \
        else options.build_dir
    program = os.path.join(build, "orvane")
    bare = os.path.join(build, "bench", "startup", "bench_bare_window")
    if options.page_dir is None:
        options.page_dir = wb.first_existing([os.path.join(build, "core", "config", "ui_dist"),
                                              os.path.join(REPO, "ui", "dist")])
    for path, hint in ((program, "scripts/build.sh"), (bare, "scripts/build.sh"),
                       (os.path.join(options.page_dir, "index.html"), "scripts/build.sh")):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: run {hint} first")
    wb.reexec_isolated(__file__)

    scratch = tempfile.mkdtemp(prefix="orvane-startup-bench-")
    processes = []
    try:
        driver_url = wb.start_display_and_driver(scratch, processes)

        candidates = {
            "program": ([program], ["--automation"]),
            "bare window": ([bare, options.page_dir], ["--automation"]),
        }
        results = {name: {"paint": [], "memory": [], "processes": []} for name in candidates}
        for round_number in range(options.rounds):
            for name, (command, args) in candidates.items():
                paint, memory, count = measure(driver_url, scratch, name.replace(" ", "-"),
                                               command, args, options.settle)
                results[name]["paint"].append(paint)
                results[name]["memory"].append(memory)
                results[name]["processes"].append(count)
                print(f"round {round_number + 1}: {name:<12} first paint {paint:8.1f} ms, "
                      f"PSS {memory:7.1f} MiB over {count} processes", flush=True)

        median = {name: {key: statistics.median(values) for key, values in figures.items()}
                  for name, figures in results.items()}
        ours, theirs = median["program"], median["bare window"]
        paint_ratio = ours["paint"] / theirs["paint"]
        memory_ratio = ours["memory"] / theirs["memory"]
        print()
        print(f"{'median of ' + str(options.rounds) + ' rounds':<24}{'program':>12}"
              f"{'bare window':>14}{'ratio':>9}")
        print(f"{'first paint (ms)':<24}{ours['paint']:>12.1f}{theirs['paint']:>14.1f}"
              f"{paint_ratio:>9.2f}")
        print(f"{'memory, PSS (MiB)':<24}{ours['memory']:>12.1f}{theirs['memory']:>14.1f}"
              f"{memory_ratio:>9.2f}")
        verdict = "within" if max(paint_ratio, memory_ratio) <= TARGET else "NOT within"
        print(f"target: both ratios within {TARGET}: {verdict}")
    finally:
        wb.stop_all(processes)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
