#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails unless a build tree's third-party notices, and its bill of
materials, name every Debian package and source package whose code its link
took, at the versions installed now: a package the notices do not cover, or
one upgraded since the link, is named, with both versions, and what to do.

Usage: notices_check.py PACKAGING_DIR MANIFEST [MAP]
  MAP  a map to check against instead of the tree's own (the same link,
       its headings written in another language)
"""

import sys

sys.path.insert(0, sys.argv[1])

import notices  # noqa: E402
import sbom  # noqa: E402
from tree import Tree  # noqa: E402


def stale(before, covered, build_dir):
    """What has changed in the packages the link took since the notices were
    written (before: {package: version} as the bill of materials records
    them)."""
    now = {package["name"]: package["version"] for found in covered for package in found["packages"]}
    changes = [f"{package} was {before[package]} when intro was linked and is {now[package]} now"
               for package in sorted(before.keys() & now.keys()) if before[package] != now[package]]
    changes += [f"the link now takes code of {package} {now[package]}, which the notices do not name"
                for package in sorted(now.keys() - before.keys())]
    changes += [f"the notices name {package} {before[package]}, whose code the link no longer takes"
                for package in sorted(before.keys() - now.keys())]
    if changes:
        changes[-1] += (f": rebuild (cmake --build {build_dir}) to relink the executable with what is installed "
                        "and write its notices again")
    return changes


def main():
    tree = Tree(sys.argv[2])
    link_map = sys.argv[3] if len(sys.argv) > 3 else tree.map
    covered, uncovered = notices.analyse(link_map, tree.build_dir)
    with open(tree.notices, encoding="utf-8") as text:
        held = text.read()
    found = [f"the link takes code of {entry}, which no notice covers" for entry in uncovered]
    found += stale(sbom.binary_packages(sbom.load(tree.sbom)), covered, tree.build_dir)
    for source in covered if not found else []:
        if f"   Debian source package: {notices.source_line(source)}\n" not in held:
            found.append(f"the notices do not name the source package {notices.source_line(source)}")
        found += [f"the notices do not name {package['package']} {package['version']}"
                  for package in source["packages"] if f"     {package['package']} {package['version']}:\n" not in held]
    for problem in found:
        print(f"{tree.notices}: {problem}", file=sys.stderr)
    if not found:
        print(f"{tree.notices} covers every package the link took: "
              + ", ".join(notices.source_line(source) for source in covered))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
