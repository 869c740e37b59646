#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails unless an executable for one of Debian's release architectures
links Debian's current glibc and GCC runtime, as its bill of materials
names them: no older glibc than this machine's libc6, whose point releases
Debian updates on every release architecture alike, and no older GCC than
the native executable's, which links this machine's own.

Usage: current_runtime.py PACKAGING_DIR NATIVE_SBOM SBOM
"""

import sys

sys.path.insert(0, sys.argv[1])

import dpkg  # noqa: E402
import sbom  # noqa: E402


def versions(path):
    return dict(sbom.source_packages(sbom.load(path)))


def main():
    native, own = versions(sys.argv[2]), versions(sys.argv[3])
    machine = dpkg.package_info(f"libc6:{dpkg.native_architecture()}")
    current = {"glibc": machine["source_version"]}
    current.update({name: version for name, version in native.items() if name.startswith("gcc-")})
    problems = []
    for name, version in sorted(current.items()):
        if name not in own:
            problems.append(f"it links no {name}, where the native executable links {name} {version}")
        elif dpkg.older(own[name], version):
            problems.append(f"it links {name} {own[name]}, older than Debian's current {version}")
    for problem in problems:
        print(f"{sys.argv[3]}: {problem}", file=sys.stderr)
    if not problems:
        print(f"{sys.argv[3]}: links Debian's current " + ", ".join(f"{n} {v}" for n, v in sorted(current.items())))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
