#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails unless an executable for one of Debian's release architectures
links Debian's current glibc and GCC runtime, as its bill of materials
names them: no older than this machine's installed ones, whose point
releases Debian updates on every release architecture alike (the sources
of libc6 and libgcc-s1 of this machine's architecture, as dpkg knows them).

Usage: current_runtime.py PACKAGING_DIR MANIFEST
"""

import subprocess
import sys

sys.path.insert(0, sys.argv[1])

import dpkg  # noqa: E402
import sbom  # noqa: E402
from tree import Tree  # noqa: E402

# A package of each runtime that every Debian machine has installed.
RUNTIMES = ("libc6", "libgcc-s1")


def older(version, than):
    return subprocess.run(["dpkg", "--compare-versions", version, "lt", than], check=False).returncode == 0


def main():
    bill = Tree(sys.argv[2]).sbom
    own = dict(sbom.source_packages(sbom.load(bill)))
    current = {}
    for package in RUNTIMES:
        info = dpkg.package_info(f"{package}:{dpkg.native_architecture()}")
        if info is None:
            sys.exit(f"{bill}: dpkg knows no {package} here to compare with")
        current[info["source"]] = info["source_version"]
    problems = []
    for name, version in sorted(current.items()):
        if name not in own:
            problems.append(f"it links no {name}, where this machine has {name} {version}")
        elif older(own[name], version):
            problems.append(f"it links {name} {own[name]}, older than Debian's current {version}")
    for problem in problems:
        print(f"{bill}: {problem}", file=sys.stderr)
    if not problems:
        print(f"{bill}: links Debian's current " + ", ".join(f"{n} {v}" for n, v in sorted(current.items())))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
