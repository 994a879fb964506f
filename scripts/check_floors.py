#!/usr/bin/env python3
"""Checks that no include runs upwards.

Every folder of C++ code sits on a floor (FLOORS, lowest first). A file may include files of
its own folder and of folders on lower floors, never of a folder on its own floor or above.
Test code (a folder's tests/, and tests/) may include what its folder may, the shared test
helpers, and test helpers of lower floors; the program never includes test code. A folder
that holds C++ code but sits on no floor is an error too, so a new folder is placed on
purpose.

usage: check_floors.py [ROOT]     (exit 1 and one line per fault when a rule is broken)
       check_floors.py --self-test
"""
import os
import re
import sys
import tempfile

FLOORS = [
    ["core/base"],
    ["platform", "platform/shell", "tests/fake_dsm", "tests/fake_relay"],
    ["core/commands", "core/config"],
    ["connection/http"],
    ["connection/dsm"],
    ["connection/quickconnect", "connection/discovery", "connection/store"],
    ["connection/login"],
    ["media/proxy", "tests/support"],
    ["monitor", "files", "media", "photos", "users", "packages"],
    ["app"],
]
# Benchmarks and fuzz targets drive the program's parts from outside and may include anything;
# the web UI holds no C++.
UNCHECKED = ("bench/", "fuzz/", "ui/")
SOURCE = re.compile(r"\.(cpp|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

FLOOR_OF = {folder: number for number, folders in enumerate(FLOORS) for folder in folders}


def place(path):
    """(folder, is_test) of a file or include path; folder None when it sits on no floor."""
    parts = path.split("/")
    is_test = "tests" in parts[:-1]
    if parts[0] == "tests":
        production = parts[:2]
    elif "tests" in parts[:-1]:
        production = parts[: parts.index("tests")]
    else:
        production = parts[:-1]
    while production:
        folder = "/".join(production)
        if folder in FLOOR_OF:
            return folder, is_test
        production = production[:-1]
    return None, is_test


def faults_in(root):
    faults = []
    top_folders = {entry.name for entry in os.scandir(root) if entry.is_dir()}
    top_folders |= {folder.split("/")[0] for folder in FLOOR_OF}
    for directory, subdirectories, files in os.walk(root):
        subdirectories[:] = [d for d in subdirectories
                             if not d.startswith(".") and d not in ("node_modules",)
                             and not d.startswith("build")]
        for name in sorted(files):
            if not SOURCE.search(name):
                continue
            path = os.path.relpath(os.path.join(directory, name), root)
            if path.startswith(UNCHECKED):
                continue
            folder, is_test = place(path)
            if folder is None:
                faults.append(f"{path}: its folder sits on no floor (scripts/check_floors.py)")
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = source.read()
            for included in INCLUDE.findall(text):
                if included.split("/")[0] not in top_folders:
                    continue
                target, target_is_test = place(included)
                if target is None:
                    faults.append(f"{path}: includes {included}, which sits on no floor")
                elif target_is_test and not is_test:
                    faults.append(f"{path}: the program includes test code {included}")
                elif target_is_test and included.startswith("tests/"):
                    continue  # the shared test helpers serve the tests of every floor
                elif target != folder and FLOOR_OF[target] >= FLOOR_OF[folder]:
                    faults.append(f"{path}: includes {included} ({target}, floor "
                                  f"{FLOOR_OF[target]}), not below {folder} (floor "
                                  f"{FLOOR_OF[folder]})")
    return faults


def self_test():
    cases = {
        "core/base/a.hpp": ('#include "core/base/b.hpp"\n', True),
        "connection/dsm/r.cpp": ('#include "core/base/a.hpp"\n', True),
        "core/base/up.cpp": ('#include "connection/dsm/r.hpp"\n', False),
        "monitor/m.cpp": ('#include "files/f.hpp"\n', False),
        "media/x.cpp": ('#include "media/proxy/p.hpp"\n', True),
        "media/proxy/p.cpp": ('#include "media/x.hpp"\n', False),
        "monitor/tests/t.cpp": ('#include "tests/support/logged_in_nas.hpp"\n', True),
        "monitor/n.cpp": ('#include "tests/support/logged_in_nas.hpp"\n', False),
        "users/u.cpp": ('#include "app/app_state.hpp"\n', False),
        "newfolder/z.cpp": ("", False),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, (text, _) in cases.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        faulty = {line.split(":")[0] for line in faults_in(root)}
    wrong = [path for path, (_, allowed) in cases.items() if (path in faulty) == allowed]
    for path in wrong:
        print(f"self-test: {path} judged wrongly", file=sys.stderr)
    return 1 if wrong else 0


def main(arguments):
    if arguments[:1] == ["--self-test"]:
        return self_test()
    root = arguments[0] if arguments else os.path.join(os.path.dirname(__file__), "..")
    faults = faults_in(os.path.abspath(root))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
