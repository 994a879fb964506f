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
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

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


def first_existing(paths):
    return next((path for path in paths if os.path.exists(path)), paths[0])


def reexec_isolated():
    """Runs this script again inside a network namespace with only loopback up."""
    if os.environ.get("ORVANE_BENCH_INSIDE") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return
    namespace = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    env = dict(os.environ, ORVANE_BENCH_INSIDE="1")
    os.execvpe(namespace[0], namespace + [sys.executable, os.path.abspath(__file__)] + sys.argv[1:], env)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_xvfb(scratch):
    display_file = os.path.join(scratch, "display")
    with open(display_file, "w") as out:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0",
                                 "1600x1000x24", "-nolisten", "tcp", "-noreset"],
                                pass_fds=(out.fileno(),), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    for _ in range(100):
        with open(display_file) as text:
            number = text.read().strip()
        if number:
            return xvfb, ":" + number
        time.sleep(0.1)
    raise RuntimeError("Xvfb did not start")


def start_driver():
    port = free_port()
    driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return driver, f"http://127.0.0.1:{port}"
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("WebKitWebDriver did not start")


def webdriver(url, method="GET", body=None, timeout=120):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=timeout) as reply:
        return json.loads(reply.read())["value"]


def launcher(scratch, name, command):
    """The binary the driver starts: notes the start time and process id, then becomes the
    program, so the process the driver sees is the program itself."""
    home = tempfile.mkdtemp(prefix=f"{name}-", dir=scratch)
    folders = {key: os.path.join(home, key.lower()) for key in
               ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")}
    for folder in folders.values():
        os.makedirs(folder, mode=0o700)
    exports = "".join(f"export {key}='{value}'\n" for key, value in folders.items())
    script = os.path.join(home, "launch.sh")
    quoted = " ".join(f"'{part}'" for part in command)
    with open(script, "w") as out:
        out.write("#!/bin/sh\n" + exports + "export NO_AT_BRIDGE=1\n"
                  f"date +%s%N > '{home}/start'\necho $$ > '{home}/pid'\n"
                  f"exec {quoted} \"$@\" > '{home}/stdout' 2> '{home}/stderr'\n")
    os.chmod(script, 0o755)
    return script, home


FIRST_PAINT = """
const paints = performance.getEntriesByType('paint');
const paint = paints.find((entry) => entry.name === 'first-contentful-paint')
  || paints.find((entry) => entry.name === 'first-paint');
return paint ? performance.timeOrigin + paint.startTime : null;
"""


def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, queue = [], [root]
    while queue:
        pid = queue.pop()
        tree.append(pid)
        queue.extend(children.get(pid, []))
    return tree


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total


def measure(driver_url, scratch, name, command, args, settle):
    script, home = launcher(scratch, name, command)
    session = webdriver(f"{driver_url}/session", "POST", {"capabilities": {"alwaysMatch": {
        "webkitgtk:browserOptions": {"binary": script, "args": args}}}})
    session_url = f"{driver_url}/session/{session['sessionId']}"
    try:
        painted = None
        deadline = time.time() + 60
        while painted is None and time.time() < deadline:
            painted = webdriver(f"{session_url}/execute/sync", "POST",
                                {"script": FIRST_PAINT, "args": []})
            if painted is None:
                time.sleep(0.05)
        if painted is None:
            raise RuntimeError(f"{name}: the page reported no paint")
        with open(os.path.join(home, "start")) as text:
            started_ms = int(text.read()) / 1e6
        time.sleep(settle)
        with open(os.path.join(home, "pid")) as text:
            tree = descendants(int(text.read()))
        return painted - started_ms, pss_kib(tree) / 1024, len(tree)
    finally:
        try:
            webdriver(session_url, "DELETE")
        except OSError:
            pass
        time.sleep(0.5)


def main():
    options = parse_args()
    build = os.path.join(REPO, options.build_dir) if not os.path.isabs(options.build_dir) \
        else options.build_dir
    program = os.path.join(build, "orvane")
    bare = os.path.join(build, "bench", "startup", "bench_bare_window")
    if options.page_dir is None:
        options.page_dir = first_existing([os.path.join(build, "core", "config", "ui_dist"),
                                           os.path.join(REPO, "ui", "dist")])
    for path, hint in ((program, "scripts/build.sh"), (bare, "scripts/build.sh"),
                       (os.path.join(options.page_dir, "index.html"), "scripts/build.sh")):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: run {hint} first")
    reexec_isolated()

    scratch = tempfile.mkdtemp(prefix="orvane-startup-bench-")
    processes = []
    try:
        xvfb, display = start_xvfb(scratch)
        processes.append(xvfb)
        os.environ["DISPLAY"] = display
        os.environ.pop("WAYLAND_DISPLAY", None)
        driver, driver_url = start_driver()
        processes.append(driver)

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
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
