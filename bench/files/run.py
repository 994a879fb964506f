#!/usr/bin/env python3
"""The File Station screen against the fake NAS's folder of 10,000 entries, over HTTPS with a
pinned certificate.

The time from opening the folder in the real window until its last page is shown (the status
bar counts all 10,000 items and nothing is left to read), beside the same pages asked for
directly, one after another on one kept connection, as the screen asks for them. Target: ratio
at most 1.5.

The folder is opened once the window has settled after the File Station first showed: without a
GPU the web view spends its first seconds on a new screen drawing it in software (some 4 s of CPU
here), and a folder opened meanwhile waits on that first drawing rather than on its own pages.
`--unsettled` opens it at once instead, to show what that first drawing adds.

Runs in a network namespace of its own with only loopback up, under an Xvfb display of its own,
with WebKitWebDriver starting the program with fresh user folders; medians of the rounds are
reported, with the CPU time each process of the namespace spent meanwhile (the web process's by
thread), to show where the window's time goes.

    bench/files/run.py [--rounds N] [--build-dir DIR]
"""

import argparse
import http.client
import json
import os
import shutil
import ssl
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_bench as wb  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TARGET = 1.5
ACCOUNT, PASSWORD = "admin", "admin-pass"
FOLDER = "/big/many"
ENTRIES = 10_000
PAGE = 200  # what file_list answers when the screen names no limit
DETAILS = '["size","time","type","perm","owner"]'


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--unsettled", action="store_true",
                        help="open the folder as soon as the File Station lists /big")
    parser.add_argument("--build-dir", default=os.environ.get("ORVANE_BUILD_DIR", "build"))
    return parser.parse_args()


def start_nas(build, scratch):
    """The fake with its own file tree and accounts (no scenario)."""
    server = os.path.join(build, "tests", "fake_dsm", "fake_dsm_server")
    ports = os.path.join(scratch, "nas.json")
    with open(ports, "w") as out:
        process = subprocess.Popen([server, "--bind", "127.0.0.1"], stdout=out,
                                   stderr=subprocess.DEVNULL)
    for _ in range(100):
        with open(ports) as text:
            line = text.readline()
        if line.strip():
            return process, json.loads(line)
        time.sleep(0.1)
    raise RuntimeError("the fake NAS did not start")


class DirectClient:
    """The NAS's API spoken straight from here over one kept connection."""

    def __init__(self, port):
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        self.connection = http.client.HTTPSConnection("127.0.0.1", port, context=context,
                                                      timeout=30)
        self.sid = None

    def get(self, params):
        if self.sid:
            params = dict(params, _sid=self.sid)
        self.connection.request("GET", "/webapi/entry.cgi?" + urllib.parse.urlencode(params))
        reply = self.connection.getresponse()
        return reply.status, reply.read()

    def login(self):
        _, body = self.get({"api": "SYNO.API.Auth", "version": "7", "method": "login",
                            "account": ACCOUNT, "passwd": PASSWORD, "session": "FileStation",
                            "format": "sid"})
        self.sid = json.loads(body)["data"]["sid"]

    def folder(self):
        """Every page of the folder, one after another; seconds."""
        begun = time.perf_counter()
        seen = 0
        while seen < ENTRIES:
            status, body = self.get({"api": "SYNO.FileStation.List", "version": "2",
                                     "method": "list", "folder_path": FOLDER,
                                     "offset": str(seen), "limit": str(PAGE), "sort_by": "name",
                                     "sort_direction": "asc", "additional": DETAILS})
            files = json.loads(body)["data"]["files"] if status == 200 else []
            if not files:
                raise RuntimeError("a page of the folder did not arrive")
            seen += len(files)
        return time.perf_counter() - begun



OPEN_ROW = """
const row = document.querySelector(`.filestation__item[aria-label="${arguments[0]}"]`);
if (row) row.click();
return Boolean(row);
"""

SHOWN = """
const [path, pattern] = arguments;
const status = document.querySelector('[aria-label="Folder status"]')?.textContent ?? '';
return document.querySelector('.filestation__statusbar-path')?.textContent === path &&
       new RegExp(pattern).test(status);
"""

# Opens the folder and notes when the status bar counts every entry with none left to read.
# The clock is the page's own, read on every frame, so no polling from outside adds to it.
OPEN_FOLDER = """
const [name, path, count, done] = arguments;
const shown = () =>
  document.querySelector('.filestation__statusbar-path')?.textContent === path &&
  (document.querySelector('[aria-label="Folder status"]')?.textContent ?? '')
    .startsWith(`${count} items`);
const begun = performance.now();
document.querySelector(`.filestation__item[aria-label="${name}"]`).click();
const check = () => shown() ? done(performance.now() - begun) : requestAnimationFrame(check);
requestAnimationFrame(check);
"""


def one_round(driver_url, scratch, program, nas, settled):
    record = wb.server_record("Cellar", nas, "https", ACCOUNT, PASSWORD, "DS220+", True)
    home = wb.home_with_server(driver_url, scratch, "files", program, record)
    window = wb.connected_window(driver_url, scratch, "files", program, home, "Cellar",
                                 "File Station")
    try:
        window.run("document.querySelector('button[title=\"File Station\"]').click();")
        window.wait_for(OPEN_ROW, "big")
        window.wait_for(SHOWN, "/big", r"^\d+ items")
        window.wait_for("return document.querySelector('.filestation__item[aria-label=\"many\"]') !== null")
        waited = wb.settle() if settled else 0.0
        before = wb.cpu_ms_by_name()
        shown = window.run_async(OPEN_FOLDER, "many", FOLDER, ENTRIES) / 1000
        return shown, wb.cpu_spent(before, wb.cpu_ms_by_name()), waited
    finally:
        window.close()


def main():
    options = parse_args()
    build, program = wb.build_and_program(options.build_dir, REPO)
    wb.reexec_isolated(__file__)

    scratch = tempfile.mkdtemp(prefix="orvane-files-bench-")
    processes = []
    try:
        nas_process, nas = start_nas(build, scratch)
        processes.append(nas_process)
        driver_url = wb.start_display_and_driver(scratch, processes)

        window_times, direct_times = [], []
        window_cpu, direct_cpu = [], []
        for round_number in range(options.rounds):
            shown, cpu, waited = one_round(driver_url, scratch, program, nas,
                                           not options.unsettled)
            direct = DirectClient(nas["https"])
            direct.login()
            before = wb.cpu_ms_by_name()
            sent = direct.folder()
            direct_cpu.append(wb.cpu_spent(before, wb.cpu_ms_by_name()))
            window_cpu.append(cpu)
            window_times.append(shown)
            direct_times.append(sent)
            print(f"round {round_number + 1}: {ENTRIES} entries shown in {shown * 1000:7.1f} ms, "
                  f"their pages asked for directly in {sent * 1000:7.1f} ms"
                  f" (window settled for {waited:.1f} s first)", flush=True)

        window_median = statistics.median(window_times)
        direct_median = statistics.median(direct_times)
        ratio = window_median / direct_median
        print()
        print(f"{'median of ' + str(options.rounds) + ' rounds':<40}{'window':>10}"
              f"{'direct':>10}{'ratio':>9}")
        print(f"{'folder of 10,000 read to its end (ms)':<40}{window_median * 1000:>10.1f}"
              f"{direct_median * 1000:>10.1f}{ratio:>9.2f}")
        verdict = "within" if ratio <= TARGET else "NOT within"
        print(f"target: ratio at most {TARGET}: {verdict}")
        print()
        print(f"{'CPU time meanwhile (ms, median)':<40}{'window':>10}{'direct':>10}")
        names = sorted({name for spent in window_cpu + direct_cpu for name in spent},
                       key=lambda name: -statistics.median(spent.get(name, 0) for spent in window_cpu))
        for name in names:
            in_window = statistics.median(spent.get(name, 0) for spent in window_cpu)
            in_direct = statistics.median(spent.get(name, 0) for spent in direct_cpu)
            if max(in_window, in_direct) >= 10:
                print(f"{name:<40}{in_window:>10.0f}{in_direct:>10.0f}")
        with open("/proc/loadavg") as load:
            print(f"load average: {' '.join(load.read().split()[:3])}")
    finally:
        wb.stop_all(processes)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
