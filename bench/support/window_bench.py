"""What the benchmarks that drive the real window share: a network namespace of their own, an
Xvfb display, WebKitWebDriver, programs started with fresh user folders, and the memory of a
process tree."""

import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request


def first_existing(paths):
    return next((path for path in paths if os.path.exists(path)), paths[0])


def reexec_isolated(script):
    """Runs `script` again inside a network namespace with only loopback up."""
    if os.environ.get("ORVANE_BENCH_INSIDE") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return
    namespace = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    env = dict(os.environ, ORVANE_BENCH_INSIDE="1")
    os.execvpe(namespace[0], namespace + [sys.executable, os.path.abspath(script)] + sys.argv[1:],
               env)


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


def user_folders(scratch, name):
    """A fresh HOME with the XDG folders inside it."""
    home = tempfile.mkdtemp(prefix=f"{name}-", dir=scratch)
    folders = {key: os.path.join(home, key.lower()) for key in
               ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")}
    for folder in folders.values():
        os.makedirs(folder, mode=0o700)
    return home, folders


def launcher(scratch, name, command, home=None):
    """The binary the driver starts: notes the start time and process id, then becomes the
    program, so the process the driver sees is the program itself. With `home`, the program
    gets the user folders of an earlier launch, and so the data it saved."""
    if home is None:
        home, folders = user_folders(scratch, name)
    else:
        folders = {key: os.path.join(home, key.lower()) for key in
                   ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                    "XDG_RUNTIME_DIR")}
    exports = "".join(f"export {key}='{value}'\n" for key, value in folders.items())
    script = os.path.join(home, "launch.sh")
    quoted = " ".join(f"'{part}'" for part in command)
    with open(script, "w") as out:
        out.write("#!/bin/sh\n" + exports + "export NO_AT_BRIDGE=1\n"
                  f"date +%s%N > '{home}/start'\necho $$ > '{home}/pid'\n"
                  f"exec {quoted} \"$@\" > '{home}/stdout' 2> '{home}/stderr'\n")
    os.chmod(script, 0o755)
    return script, home


class Window:
    """One WebDriver session of a program started through `launcher`."""

    def __init__(self, driver_url, script, args):
        session = webdriver(f"{driver_url}/session", "POST", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": script, "args": args}}}})
        self.url = f"{driver_url}/session/{session['sessionId']}"

    def run(self, script, *args, timeout=120):
        return webdriver(f"{self.url}/execute/sync", "POST",
                         {"script": script, "args": list(args)}, timeout=timeout)

    def run_async(self, script, *args, timeout=300):
        return webdriver(f"{self.url}/execute/async", "POST",
                         {"script": script, "args": list(args)}, timeout=timeout)

    def wait_for(self, script, *args, timeout=60, interval=0.05):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.run(script, *args)
            if value:
                return value
            time.sleep(interval)
        raise RuntimeError(f"timed out waiting for: {script.strip()[:80]}")

    def set_size(self, width, height):
        webdriver(f"{self.url}/window/rect", "POST", {"width": width, "height": height})

    def close(self):
        try:
            webdriver(self.url, "DELETE")
        except OSError:
            pass
        time.sleep(0.5)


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


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return ""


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


def cpu_ms_by_name():
    """CPU time (user and system, ms) of every process in this network namespace, by process
    name; the web process's by thread name, its software OpenGL threads (llvmpipe-N, which draw
    the window where no graphics card is at hand) counted together."""
    tick = os.sysconf("SC_CLK_TCK")
    mine = os.readlink("/proc/self/ns/net")
    times = {}

    def stat_of(path):
        with open(path) as stat:
            text = stat.read()
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        return name, (int(fields[11]) + int(fields[12])) * 1000 / tick

    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/ns/net") != mine:
                continue
            name, spent = stat_of(f"/proc/{entry}/stat")
            if not name.startswith("WebKitWebProc"):
                times[(entry, name)] = spent
                continue
            for thread in os.listdir(f"/proc/{entry}/task"):
                thread_name, spent = stat_of(f"/proc/{entry}/task/{thread}/stat")
                if thread_name.startswith("llvmpipe"):
                    thread_name = "llvmpipe"
                times[(entry, thread, f"web process: {thread_name}")] = spent
        except (OSError, ValueError, IndexError):
            continue
    return times


def cpu_spent(before, after):
    """By name, the CPU time (ms) spent between two cpu_ms_by_name() readings."""
    spent = {}
    for key, value in after.items():
        delta = value - before.get(key, 0.0)
        if delta > 0:
            spent[key[-1]] = spent.get(key[-1], 0.0) + delta
    return spent


def settle(quiet_share=0.5, span=1.0, longest=20.0):
    """Waits until the namespace's processes spent at most `quiet_share` of one core over `span`
    seconds (a screen just shown keeps the web process drawing for seconds without a GPU; the
    ambient animations alone stay well below half a core), or `longest` seconds; the seconds
    waited."""
    begun = time.monotonic()
    while True:
        before = cpu_ms_by_name()
        time.sleep(span)
        spent = sum(value for name, value in cpu_spent(before, cpu_ms_by_name()).items()
                    if name != "python3")
        waited = time.monotonic() - begun
        if spent <= quiet_share * span * 1000 or waited >= longest:
            return waited


def build_and_program(build_dir, repo):
    """The build folder and the program in it; exits with a hint when it or the fake NAS is
    missing."""
    build = build_dir if os.path.isabs(build_dir) else os.path.join(repo, build_dir)
    program = first_existing([os.path.join(build, "app", "orvane"), os.path.join(build, "orvane"),
                              os.path.join(build, "core", "orvane")])
    for path in (program, os.path.join(build, "tests", "fake_dsm", "fake_dsm_server")):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: run scripts/build.sh first")
    return build, program


def start_display_and_driver(scratch, processes):
    """An Xvfb display for this process and its children, and WebKitWebDriver on it; both are
    added to `processes`. Answers the driver's address."""
    xvfb, display = start_xvfb(scratch)
    processes.append(xvfb)
    os.environ["DISPLAY"] = display
    os.environ.pop("WAYLAND_DISPLAY", None)
    driver, driver_url = start_driver()
    processes.append(driver)
    return driver_url


def server_record(name, nas, protocol, username, password, model, is_admin):
    """A saved server as the Add Server dialog stores it, for the fake NAS `nas` (its ports and,
    over HTTPS, its certificate's fingerprint, pinned as trusted)."""
    record = {"id": "nas-1760000000000", "name": name, "host": "127.0.0.1",
              "port": nas[protocol], "protocol": protocol, "username": username,
              "password": password, "model": model, "dsm_version": None, "serial": None,
              "status": "offline", "is_admin": is_admin, "updatedAt": "2026-01-01T00:00:00.000Z"}
    if protocol == "https":
        record["cert_fingerprint"] = nas["fingerprint"]
    return record


SAVE_SERVER = """
const [record, done] = [arguments[0], arguments[arguments.length - 1]];
window.orvane.invoke('secure_save', {userUid: 'local-desktop', key: 'nas_connections',
                                     data: JSON.stringify([record])})
  .then(() => done(true), (error) => done(String(error)));
"""


def home_with_server(driver_url, scratch, name, program, record):
    """User folders whose store holds `record`, as the Add Server dialog would leave them."""
    script, home = launcher(scratch, name, [program])
    window = Window(driver_url, script, ["--automation"])
    try:
        window.wait_for("return document.querySelector('#root')?.childElementCount > 0")
        saved = window.run_async(SAVE_SERVER, record)
        if saved is not True:
            raise RuntimeError(f"secure_save: {saved}")
    finally:
        window.close()
    return home


def connected_window(driver_url, scratch, name, program, home, server, screen):
    """The program started with `home`, its window at 1600x1000, connected to the saved server
    named `server` and showing the navigation entry `screen`. The caller closes the window."""
    script, home = launcher(scratch, name, [program], home=home)
    window = Window(driver_url, script, ["--automation"])
    try:
        window.set_size(1600, 1000)
        window.wait_for("""const card = document.querySelector(
                             `[role="button"][aria-label="${arguments[0]}"]`);
                           if (card) card.click(); return Boolean(card);""", server)
        window.wait_for("""const [screen, server] = arguments;
                           return document.querySelector(`button[title="${screen}"]`) !== null &&
                           document.querySelector('.nas-loading') === null &&
                           document.body.innerText.includes(server);""", screen, server,
                        timeout=60)
    except BaseException:
        window.close()
        raise
    return window


def stop_all(processes):
    for process in reversed(processes):
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
