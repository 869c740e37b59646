#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails when packaging runs Python code from a Debian package that the
release's build information does not name. It runs each packaging program
that writes release bytes as the build and the release run it (the
notices' analysis of the link, release.py making its Debian package), records the file of
every module each one loaded, and asks dpkg which package installed it;
each must be among those buildinfo.packages() names for the tree, as a
release would write them.

Usage: build_information_test.py PACKAGING_DIR MANIFEST WORK_DIR
"""

import json
import os
import shutil
import subprocess
import sys

packaging, manifest, work = sys.argv[1:4]
sys.path.insert(0, packaging)

import buildinfo  # noqa: E402
import dpkg  # noqa: E402
from tree import Tree  # noqa: E402

# Runs a script as __main__ and, at its exit, writes the files of the
# modules it loaded to the file its first argument names.
RECORDER = """
import atexit, json, os, runpy, sys
record, script = sys.argv[1:3]
sys.argv = sys.argv[2:]
sys.path.insert(0, os.path.dirname(os.path.abspath(script)))
def dump():
    with open(record, "w") as out:
        json.dump([m.__file__ for m in list(sys.modules.values()) if getattr(m, "__file__", None)], out)
atexit.register(dump)
runpy.run_path(script, run_name="__main__")
"""


def modules_run(script, *args):
    name = os.path.basename(script)
    record = os.path.join(work, f"{name}.modules.json")
    command = [sys.executable, "-c", RECORDER, record, script, *args]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{name} {' '.join(args)} failed:\n{result.stdout}{result.stderr}")
    with open(record, encoding="utf-8") as text:
        return json.load(text)


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # What the notices' making loads, as their check loads it.
    files = set(modules_run(os.path.join(os.path.dirname(os.path.abspath(__file__)), "notices_check.py"), packaging,
                            manifest))
    if shutil.which("dh_builddeb"):
        files |= set(modules_run(os.path.join(packaging, "release.py"), "deb", manifest, "--output",
                                 os.path.join(work, "packages")))
    project = os.path.dirname(os.path.abspath(packaging))
    files = {os.path.realpath(path) for path in files if not os.path.realpath(path).startswith(project + "/")}
    named = buildinfo.packages([Tree(manifest)])
    problems = []
    unnamed = {}
    for path, package in sorted(dpkg.owners(files).items()):
        if package is None:
            problems.append(f"{path}, which no Debian package installed")
        elif package not in named:
            unnamed.setdefault(package, []).append(path)
    for package, paths in sorted(unnamed.items()):
        problems.append(f"{len(paths)} modules of {package} ({paths[0]} among them), which the build information "
                        "does not name")
    for problem in problems:
        print(f"packaging runs {problem}", file=sys.stderr)
    if not problems:
        print(f"the build information names the package of each of the {len(files)} modules packaging runs")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
