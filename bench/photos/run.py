#!/usr/bin/env python3
"""The Photos screen against the fake NAS's library of 10,000 items, over HTTPS with a pinned
certificate.

1. A screenful: the time from opening Photos in the real window until every tile of the first
   page (72 items) that is on the screen shows its thumbnail, beside the same requests sent
   directly (the page, the count, the album list, then those thumbnails with at most 8 at once
   on kept connections). Target: ratio at most 1.5.
2. Memory: the web process's PSS after scrolling through all 10,000 items beside its PSS after
   the first page. Target: ratio at most 1.5.

Runs in a network namespace of its own with only loopback up, under an Xvfb display of its own,
with WebKitWebDriver starting the program with fresh user folders for each round. The software GL
driver's shader cache is one for the whole run, as a user's is from their second start on: the
first round fills it and is reported apart (without a GPU, compiling the shaders a screen's first
drawing needs takes seconds, once per machine); the medians are those of the other rounds.

    bench/photos/run.py [--rounds N] [--build-dir DIR]
"""

import argparse
import concurrent.futures
import http.client
import json
import os
import shutil
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_bench as wb  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENARIO = os.path.join(REPO, "tests", "fake_dsm", "demo_scenario.json")
TARGET = 1.5
ACCOUNT, PASSWORD = "archive", "archive-password"
LIBRARY = 10_000
FIRST_ID = 100_001  # the archive's newest item; ids run on with age
PAGE = 72  # the screen's first page; the window has room for most of it
ITEM_DETAILS = '["thumbnail","resolution","orientation","video_convert","video_meta"]'


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5,
                        help="rounds, the first of which fills the GL shader cache (at least 2)")
    parser.add_argument("--settle", type=float, default=4.0,
                        help="seconds before the web process's memory is read")
    parser.add_argument("--build-dir", default=os.environ.get("ORVANE_BUILD_DIR", "build"))
    return parser.parse_args()


def start_nas(build, scratch):
    server = os.path.join(build, "tests", "fake_dsm", "fake_dsm_server")
    ports = os.path.join(scratch, "nas.json")
    with open(ports, "w") as out:
        process = subprocess.Popen([server, "--scenario", SCENARIO, "--bind", "127.0.0.1"],
                                   stdout=out, stderr=subprocess.DEVNULL)
    for _ in range(100):
        with open(ports) as text:
            line = text.readline()
        if line.strip():
            return process, json.loads(line)
        time.sleep(0.1)
    raise RuntimeError("the fake NAS did not start")


class DirectClient:
    """The NAS's API spoken straight from here: one kept connection per worker."""

    def __init__(self, port):
        self.port = port
        self.context = ssl.create_default_context()
        self.context.check_hostname = False
        self.context.verify_mode = ssl.CERT_NONE
        self.local = threading.local()
        self.sid = self.token = None

    def connection(self):
        if getattr(self.local, "connection", None) is None:
            self.local.connection = http.client.HTTPSConnection("127.0.0.1", self.port,
                                                                context=self.context, timeout=30)
        return self.local.connection

    def request(self, method, params):
        if self.sid:
            params = dict(params, _sid=self.sid)
        query = urllib.parse.urlencode(params)
        headers = {"X-SYNO-TOKEN": self.token} if self.token else {}
        connection = self.connection()
        if method == "GET":
            connection.request("GET", "/webapi/entry.cgi?" + query, headers=headers)
        else:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
            connection.request("POST", "/webapi/entry.cgi", body=query, headers=headers)
        reply = connection.getresponse()
        return reply.status, reply.read()

    def login(self):
        status, body = self.request("GET", {"api": "SYNO.API.Auth", "version": "7",
                                            "method": "login", "account": ACCOUNT,
                                            "passwd": PASSWORD, "session": "Core",
                                            "format": "sid", "enable_syno_token": "yes"})
        data = json.loads(body)["data"]
        self.sid, self.token = data["sid"], data.get("synotoken")

    def screenful(self, thumbnails):
        """The requests the screen makes before the thumbnails of its first `thumbnails` items
        are in; seconds."""
        begun = time.perf_counter()
        _, body = self.request("POST", {"api": "SYNO.Foto.Browse.Item", "version": "1",
                                        "method": "list", "offset": "0", "limit": str(PAGE),
                                        "sort_by": "takentime", "sort_direction": "desc",
                                        "additional": ITEM_DETAILS})
        items = json.loads(body)["data"]["list"]
        self.request("POST", {"api": "SYNO.Foto.Browse.Item", "version": "1", "method": "count"})
        self.request("POST", {"api": "SYNO.Foto.Browse.NormalAlbum", "version": "1",
                              "method": "list", "offset": "0", "limit": "500"})

        def thumbnail(item):
            status, body = self.request("GET", {
                "api": "SYNO.Foto.Thumbnail", "version": "2", "method": "get",
                "id": str(item["id"]), "cache_key": item["additional"]["thumbnail"]["cache_key"],
                "size": "m", "type": "unit"})
            if status != 200 or not body.startswith(b"\xff\xd8"):
                raise RuntimeError("a thumbnail did not arrive")

        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as workers:
            list(workers.map(thumbnail, items[:thumbnails]))
        return time.perf_counter() - begun



# Opens Photos and notes when every tile of the first page that is on the screen (as many of the
# first 72 items as the window has room for) shows its picture; answers the time and the number
# of those tiles. The clock is the page's own, read on every frame, so no polling from outside
# adds to it.
OPEN_PHOTOS = """
const [firstPage, done] = [arguments[0], arguments[arguments.length - 1]];
const wanted = new Set(firstPage.map(String));
let ids = null;
const shown = () => ids.every((id) => {
  const picture = document.querySelector(`[data-photo-id="${id}"] img`);
  return picture && picture.complete && picture.naturalWidth > 0;
});
const begun = performance.now();
document.querySelector('button[title="Photos"]').click();
const check = () => {
  if (ids === null) {
    const tiles = [...document.querySelectorAll('[data-photo-id]')]
      .map((tile) => tile.getAttribute('data-photo-id'))
      .filter((id) => wanted.has(id));
    if (tiles.length > 0) ids = tiles;
  }
  if (ids !== null && shown()) done([performance.now() - begun, ids.length]);
  else requestAnimationFrame(check);
};
requestAnimationFrame(check);
"""

# One step down the timeline: a screen's height, or nothing while a page is loading. True once
# the last item is on the page.
SCROLL_STEP = """
const [lastId] = arguments;
const timeline = document.querySelector('.photos__timeline');
if (document.querySelector(`[data-photo-id="${lastId}"]`)) return true;
timeline.scrollTop += timeline.clientHeight;
return false;
"""


def web_process_pss(home):
    with open(os.path.join(home, "pid")) as text:
        tree = wb.descendants(int(text.read()))
    web = [pid for pid in tree if wb.process_name(pid).startswith("WebKitWebProces")]
    return wb.pss_kib(web) / 1024


def one_round(driver_url, scratch, program, nas, settle, measure_memory):
    record = wb.server_record("Archive", nas, "https", ACCOUNT, PASSWORD, "DS923+", False)
    home = wb.home_with_server(driver_url, scratch, "photos", program, record)
    window = wb.connected_window(driver_url, scratch, "photos", program, home, "Archive",
                                 "Photos")
    try:
        ids = list(range(FIRST_ID, FIRST_ID + PAGE))
        shown_ms, on_screen = window.run_async(OPEN_PHOTOS, ids)
        memory = None
        if measure_memory:
            time.sleep(settle)
            first_page = web_process_pss(home)
            begun = time.time()
            while not window.run(SCROLL_STEP, FIRST_ID + LIBRARY - 1):
                if time.time() - begun > 600:
                    raise RuntimeError("the timeline did not reach its last item")
                time.sleep(0.06)
            scrolled_s = time.time() - begun
            time.sleep(settle)
            memory = (first_page, web_process_pss(home), scrolled_s)
        return shown_ms / 1000, on_screen, memory
    finally:
        window.close()


def main():
    options = parse_args()
    build, program = wb.build_and_program(options.build_dir, REPO)
    wb.reexec_isolated(__file__)

    if options.rounds < 2:
        sys.exit("--rounds must be at least 2: the first only fills the GL shader cache")
    scratch = tempfile.mkdtemp(prefix="orvane-photos-bench-")
    # Mesa's shader cache lives in the user's cache folder, which each round has fresh; one
    # folder for the run keeps it, as a user's machine does.
    os.environ["MESA_SHADER_CACHE_DIR"] = os.path.join(scratch, "gl-shader-cache")
    processes = []
    try:
        nas_process, nas = start_nas(build, scratch)
        processes.append(nas_process)
        driver_url = wb.start_display_and_driver(scratch, processes)

        window_times, direct_times, memory = [], [], None
        for round_number in range(options.rounds):
            shown, on_screen, measured = one_round(driver_url, scratch, program, nas, options.settle,
                                        measure_memory=round_number == 0)
            memory = memory or measured
            direct = DirectClient(nas["https"])
            direct.login()
            sent = direct.screenful(on_screen)
            window_times.append(shown)
            direct_times.append(sent)
            cold = " (GL shader cache cold, not in the medians)" if round_number == 0 else ""
            print(f"round {round_number + 1}: the {on_screen} thumbnails on the screen shown in "
                  f"{shown * 1000:7.1f} ms, sent directly in {sent * 1000:7.1f} ms{cold}",
                  flush=True)

        window_median = statistics.median(window_times[1:])
        direct_median = statistics.median(direct_times[1:])
        speed_ratio = window_median / direct_median
        first_page, scrolled, scroll_seconds = memory
        memory_ratio = scrolled / first_page
        print()
        print(f"{'median of rounds 2 to ' + str(options.rounds):<40}{'window':>10}"
              f"{'direct':>10}{'ratio':>9}")
        print(f"{'first screenful of thumbnails (ms)':<40}{window_median * 1000:>10.1f}"
              f"{direct_median * 1000:>10.1f}{speed_ratio:>9.2f}")
        print(f"{'web process PSS (MiB)':<40}{'first page':>10}{'10,000':>10}{'ratio':>9}")
        print(f"{'':<40}{first_page:>10.1f}{scrolled:>10.1f}{memory_ratio:>9.2f}")
        print(f"(scrolled through {LIBRARY} items in {scroll_seconds:.1f} s)")
        verdict = "within" if max(speed_ratio, memory_ratio) <= TARGET else "NOT within"
        print(f"target: both ratios at most {TARGET}: {verdict}")
    finally:
        wb.stop_all(processes)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
