#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails where the build information names other packages than a Debian
.buildinfo would: on a dpkg database of its own, exactly the Essential
packages, build-essential and the declared build dependencies with all they
depend on, as installed; and, on this machine, among them the package of
every tool the build trees chose and of every file their executables hold,
so that the declarations miss none (a tool of no package's is left out).

Usage: build_information_test.py PACKAGING_DIR MANIFEST WORK_DIR
"""

import os
import shutil
import sys
import types

packaging, manifest, work = sys.argv[1:4]
sys.path.insert(0, packaging)

import buildinfo  # noqa: E402
import dpkg  # noqa: E402
import sbom  # noqa: E402
from tree import Tree  # noqa: E402

# A dpkg database's status file, each package installed and configured,
# of version 1 and amd64, where it says nothing else.
DATABASE = """
Package: base
Essential: yes
Depends: libbase

Package: libbase

Package: build-essential
Version: 12.9
Depends: gcc

Package: gcc

Package: tool
Version: 1:2.0-1
Pre-Depends: lib-a (>= 1.0)
Depends: virtual-thing, lib-b:any (>= 2) | lib-c, lib-m, removed

Package: lib-a
Depends: tool

Package: lib-b

Package: lib-c
Version: 3~rc1

Package: provider
Provides: virtual-thing (= 2)

Package: other-provider
Provides: virtual-thing

Package: lib-m
Multi-Arch: same

Package: lib-m
Architecture: i386
Multi-Arch: same
Version: 2

Package: removed
Status: deinstall ok config-files

Package: unpacked
Status: install ok unpacked

Package: unrelated
Depends: base
"""
# Declared: one half installed, one that dpkg does not know.
DECLARED = ["tool", "unpacked", "not-in-the-database"]
# Each alternative and every provider of a virtual name, through
# Pre-Depends, a cycle, versions and architectures; none not configured.
NAMED = {"base": "1", "build-essential": "12.9", "gcc": "1", "lib-a": "1", "lib-b": "1", "lib-c": "3~rc1",
         "lib-m:amd64": "1", "lib-m:i386": "2", "libbase": "1", "other-provider": "1", "provider": "1",
         "tool": "1:2.0-1"}


def status_file(text):
    records = []
    for record in text.strip().split("\n\n"):
        fields = dict(line.split(": ", 1) for line in record.split("\n"))
        fields = {"Package": fields.pop("Package"), "Status": "install ok installed", "Architecture": "amd64",
                  "Version": "1", "Maintainer": "Nobody <nobody@example.org>", "Description": "a fixture", **fields}
        records.append("".join(f"{field}: {value}\n" for field, value in fields.items()))
    return "\n".join(records)


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    problems = []

    with open(os.path.join(work, "status"), "w", encoding="utf-8") as out:
        out.write(status_file(DATABASE))
    os.environ["DPKG_ADMINDIR"] = work
    named = buildinfo.packages(types.SimpleNamespace(build_depends=DECLARED))
    del os.environ["DPKG_ADMINDIR"]
    if named != NAMED:
        problems.append(f"of the test's database, it names {sorted(named.items() - NAMED.items())} that a Debian "
                        f".buildinfo would not, and not {sorted(NAMED.items() - named.items())}")

    native = Tree(manifest)
    trees = [native] + [Tree(entry["manifest"]) for entry in native.cross if not entry["missing"]]
    named = buildinfo.packages(native)
    needed = {}
    for tree in trees:
        for path, package in dpkg.owners(tree.tools).items():
            if package is None:
                print(f"left out: {path}, a tool of {tree.platform}'s build, which no Debian package installed")
            else:
                needed.setdefault(package, f"{path}, a tool of {tree.platform}'s build")
        if not tree.notices_missing:
            for package in sbom.binary_packages(sbom.load(tree.sbom)):
                needed.setdefault(package, f"code that {tree.platform}'s executable holds")
    problems += [f"it does not name {package}, of {why}" for package, why in sorted(needed.items())
                 if package not in named]

    for problem in problems:
        print(f"the build information: {problem}", file=sys.stderr)
    if not problems:
        print(f"the build information names the {len(named)} packages a Debian .buildinfo would, among them the "
              f"{len(needed)} of the trees' tools and executables")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
