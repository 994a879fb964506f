#!/usr/bin/env python3
"""What the program costs at rest: CPU time of its whole process tree while nobody touches it.

Prints, for each case, the CPU time (user + system) that the program and every process below it
(its web, network and other helper processes) spend over a measured stretch that follows a
settling time, as a share of one core:

1. first screen: a fresh start, the empty rack and the empty state;
2. Dashboard: logged in to the fake NAS with the demo scenario, the Dashboard shown (its 10 s
   refresh included);
3. Dashboard, minimised: the same after the title bar's Minimize button;
4. bare window: a WebKitGTK window showing a static page, the floor any web view costs;
5. music playing: logged in as for the Dashboard, with a track (an MP3 made by ffmpeg, served
   by the fake NAS) playing in the mini player through the media proxy, for comparison;
and, for reference, the first screen with the desktop's animations turned off (the page then
sees reduced motion). Targets: first screen and Dashboard at most 10 % of one core, minimised at
most 1 %. Ratios are to the bare window.

Runs in a network namespace of its own with only loopback up, under an Xvfb display of its own
with a window manager (minimising is a request to one), with WebKitWebDriver starting each
program with fresh user folders. Rounds alternate between the cases so that all see the same
machine state; medians are reported. Other work on the machine shows in the figures: compare
figures taken under the same conditions.

    bench/idle/run.py [--rounds N] [--settle SECONDS] [--measure SECONDS] [--build-dir DIR]
                      [--program PATH] [--only CASE ...]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_bench as wb  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENARIO = os.path.join(REPO, "tests", "fake_dsm", "demo_scenario.json")
TICKS = os.sysconf("SC_CLK_TCK")

CASES = ("first screen", "first screen, reduced motion", "Dashboard", "Dashboard, minimised",
         "music playing", "bare window")
# Share of one core, in per cent; cases without a target are for comparison.
TARGETS = {"first screen": 10.0, "Dashboard": 10.0, "Dashboard, minimised": 1.0}

STATIC_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Static page</title>
<style>body { font: 13px sans-serif; background: #0b1020; color: #dbe4f0; margin: 40px; }</style>
</head><body><h1>A static page</h1><p>Nothing on this page moves or asks for anything.</p>
</body></html>
"""


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--settle", type=float, default=12.0,
                        help="seconds between the screen being shown and the measurement")
    parser.add_argument("--measure", type=float, default=20.0,
                        help="seconds over which the CPU time is taken")
    parser.add_argument("--build-dir", default=os.environ.get("ORVANE_BUILD_DIR", "build"))
    parser.add_argument("--program", help="the program to measure (default: the build's)")
    parser.add_argument("--only", nargs="+", choices=CASES, metavar="CASE",
                        help=f"measure only these cases, of: {', '.join(CASES)}")
    return parser.parse_args()


def start_nas(build, scratch, scenario=SCENARIO):
    server = os.path.join(build, "tests", "fake_dsm", "fake_dsm_server")
    ports = os.path.join(scratch, "nas.json")
    with open(ports, "w") as out:
        process = subprocess.Popen([server, "--scenario", scenario, "--bind", "127.0.0.1",
                                    "--only", "http"], stdout=out, stderr=subprocess.DEVNULL)
    for _ in range(100):
        with open(ports) as text:
            line = text.readline()
        if line.strip():
            return process, json.loads(line)
        time.sleep(0.1)
    raise RuntimeError("the fake NAS did not start")


def start_window_manager(display):
    return subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def cpu_ticks(pids):
    """User and system time of each process, in clock ticks, keyed by (pid, name)."""
    figures = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        figures[(pid, wb.process_name(pid))] = int(fields[11]) + int(fields[12])
    return figures


def measure_tree(home, seconds):
    """CPU seconds of the program's tree over `seconds`, in total and by process name."""
    with open(os.path.join(home, "pid")) as text:
        root = int(text.read())
    before = cpu_ticks(wb.descendants(root))
    time.sleep(seconds)
    after = cpu_ticks(wb.descendants(root))
    by_name = {}
    for key, ticks in after.items():
        spent = (ticks - before.get(key, 0)) / TICKS
        by_name[key[1]] = by_name.get(key[1], 0.0) + spent
    return sum(by_name.values()), by_name


def reduced_motion(home):
    """The desktop's "no animations" setting in this launch's own GTK settings."""
    folder = os.path.join(home, "xdg_config_home", "gtk-3.0")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as out:
        out.write("[Settings]\ngtk-enable-animations=0\n")



SHOWS_EMPTY_STATE = "return document.querySelector('.app-layout__empty') !== null;"

OPEN_SERVER = """
const card = document.querySelector('[role="button"][aria-label="Atelier"]');
if (card) card.click();
return Boolean(card);
"""

SHOWS_DASHBOARD = """
return document.querySelector('.nas-loading') === null &&
       document.body.innerText.includes('DS923+') &&
       document.body.innerText.includes('volume_1');
"""

MINIMISE = "document.querySelector('button[title=\"Minimize\"]').click(); return true;"

HIDDEN = "return document.visibilityState === 'hidden';"


def logged_in_home(driver_url, scratch, program, nas):
    """User folders whose store holds the demo NAS, as the Add Server dialog would leave them."""
    record = wb.server_record("Atelier", nas, "http", "demo", "demo-password", "DS923+", True)
    return wb.home_with_server(driver_url, scratch, "dashboard", program, record)


# The music case: the demo NAS with a real track in its music share, and libraries stored as a
# scan leaves them, so that one click on the track's row starts it.
TRACK = {"id": "audio-/music/Bench - Test Tone.mp3", "path": "/music/Bench - Test Tone.mp3",
         "name": "Bench - Test Tone.mp3", "title": "Test Tone", "artist": "Bench",
         "album": "music", "ext": "mp3", "size": 0, "mtime": 0, "folder": "/music"}


def scenario_with_track(scratch):
    """The demo scenario with a 10-minute MP3 tone added to its music share."""
    track = os.path.join(scratch, "tone.mp3")
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=523:sample_rate=44100", "-t", "600", "-c:a", "libmp3lame",
                    "-b:a", "64k", track], check=True)
    with open(SCENARIO) as text:
        scenario = json.load(text)
    music = next(share for share in scenario["files"]["shares"] if share["name"] == "music")
    music["children"].append({"name": TRACK["name"], "local_file": track})
    path = os.path.join(scratch, "scenario.json")
    with open(path, "w") as out:
        json.dump(scenario, out)
    return path


PLAY_TRACK = """
const [track, nasId] = arguments;
localStorage.setItem('orvane_media_library_' + nasId,
                     JSON.stringify({folders: ['/video'], items: [], lastScan: 1}));
localStorage.setItem('orvane_audio_library_' + nasId,
                     JSON.stringify({tracks: [track], folders: ['/music'], lastScan: 1}));
document.querySelector('button[title="Media"]').click();
return true;
"""

CLICK_MUSIC_TAB = """
const tab = [...document.querySelectorAll('button[role="tab"]')].find(b => b.textContent.includes('Music'));
if (tab) tab.click();
return Boolean(tab);
"""

SHOWS_TRACK = "return document.querySelector('[aria-label=\"Test Tone by Bench\"]') !== null;"

TRACK_PLAYS = """
const audio = document.querySelector('.mini-player audio');
return Boolean(audio && !audio.paused && audio.currentTime > 1);
"""


def play_track(window):
    window.run(PLAY_TRACK, TRACK, "nas-1760000000000")
    window.wait_for(CLICK_MUSIC_TAB, timeout=30, interval=0.2)
    window.wait_for(SHOWS_TRACK, timeout=30, interval=0.2)
    # A click through the driver, as a user's: the web view lets only those start sound.
    found = wb.webdriver(f"{window.url}/element", "POST",
                         {"using": "css selector", "value": '[aria-label="Test Tone by Bench"]'})
    wb.webdriver(f"{window.url}/element/{next(iter(found.values()))}/click", "POST", {})
    window.wait_for(TRACK_PLAYS, timeout=60, interval=0.2)


def one_case(case, driver_url, scratch, program, bare, page_dir, nas, options):
    """Starts the case's window, brings it to its screen, settles and measures."""
    if case == "bare window":
        script, home = wb.launcher(scratch, "bare", [bare, page_dir])
    elif case.startswith("Dashboard") or case == "music playing":
        home = logged_in_home(driver_url, scratch, program, nas)
        script, home = wb.launcher(scratch, "dashboard", [program], home=home)
    else:
        script, home = wb.launcher(scratch, "first", [program])
        if case.endswith("reduced motion"):
            reduced_motion(home)
    window = wb.Window(driver_url, script, ["--automation"])
    try:
        if case == "bare window":
            window.wait_for("return document.body && document.body.innerText.includes('static')")
        elif case.startswith("Dashboard"):
            window.wait_for(OPEN_SERVER, timeout=60)
            window.wait_for(SHOWS_DASHBOARD, timeout=60)
        elif case == "music playing":
            window.wait_for(OPEN_SERVER, timeout=60)
            window.wait_for(SHOWS_DASHBOARD, timeout=60)
            play_track(window)
        else:
            window.wait_for(SHOWS_EMPTY_STATE)
        time.sleep(options.settle)
        if case.endswith("minimised"):
            window.run(MINIMISE)
            try:
                window.wait_for(HIDDEN, timeout=10, interval=0.2)
            except RuntimeError:
                print("  (the page did not report itself hidden after Minimize)", flush=True)
            time.sleep(2.0)
        return measure_tree(home, options.measure)
    finally:
        window.close()


def share(seconds, measured):
    return 100.0 * seconds / measured


def main():
    options = parse_args()
    build = options.build_dir if os.path.isabs(options.build_dir) \
        else os.path.join(REPO, options.build_dir)
    program = os.path.abspath(options.program) if options.program else \
        wb.first_existing([os.path.join(build, "orvane"), os.path.join(build, "app", "orvane")])
    bare = os.path.join(build, "bench", "startup", "bench_bare_window")
    server = os.path.join(build, "tests", "fake_dsm", "fake_dsm_server")
    for path in (program, bare, server):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: run scripts/build.sh first")
    if shutil.which("openbox") is None:
        sys.exit("openbox is missing (minimising needs a window manager): run scripts/setup.sh")
    wb.reexec_isolated(__file__)

    cases = [case for case in CASES if options.only is None or case in options.only]
    scratch = tempfile.mkdtemp(prefix="orvane-idle-bench-")
    page_dir = os.path.join(scratch, "static-page")
    os.makedirs(page_dir)
    with open(os.path.join(page_dir, "index.html"), "w") as out:
        out.write(STATIC_PAGE)
    processes = []
    try:
        nas_process, nas = start_nas(build, scratch, scenario_with_track(scratch)
                                     if "music playing" in cases else SCENARIO)
        processes.append(nas_process)
        xvfb, display = wb.start_xvfb(scratch)
        processes.append(xvfb)
        os.environ["DISPLAY"] = display
        os.environ.pop("WAYLAND_DISPLAY", None)
        processes.append(start_window_manager(display))
        driver, driver_url = wb.start_driver()
        processes.append(driver)

        results = {case: [] for case in cases}
        for round_number in range(options.rounds):
            for case in cases:
                spent, by_name = one_case(case, driver_url, scratch, program, bare, page_dir,
                                          nas, options)
                results[case].append(spent)
                parts = ", ".join(f"{name} {share(seconds, options.measure):.1f} %"
                                  for name, seconds in sorted(by_name.items(),
                                                              key=lambda item: -item[1])
                                  if seconds > 0)
                print(f"round {round_number + 1}: {case:<30} {spent:7.2f} s CPU = "
                      f"{share(spent, options.measure):6.1f} % of one core ({parts})", flush=True)

        median = {case: statistics.median(values) for case, values in results.items()}
        floor = median.get("bare window")
        print()
        print(f"median of {options.rounds} rounds, CPU over {options.measure:g} s after "
              f"{options.settle:g} s of settling")
        print(f"{'case':<32}{'CPU s':>8}{'% core':>9}{'x bare':>9}{'target':>9}  verdict")
        met_all = True
        for case in cases:
            percent = share(median[case], options.measure)
            ratio = f"{median[case] / floor:.1f}" if floor else "-"
            target = TARGETS.get(case)
            if target is None:
                verdict, shown_target = "", "-"
            else:
                met = percent <= target
                met_all = met_all and met
                verdict, shown_target = ("met" if met else "NOT met"), f"<= {target:g}"
            print(f"{case:<32}{median[case]:>8.2f}{percent:>9.1f}{ratio:>9}{shown_target:>9}"
                  f"  {verdict}")
        if any(case in TARGETS for case in cases):
            print(f"targets: {'all met' if met_all else 'NOT all met'}")
    finally:
        wb.stop_all(processes)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
