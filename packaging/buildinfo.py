# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The release's build information, NAME-VERSION.buildinfo, in the spirit of
Debian's .buildinfo files: what anyone needs to make the same release files
again, byte for byte (RELEASING.md says what each field holds), the
packages found from the code that ran. buildinfo_rules.py reads one.
"""

import os
import re
import sys

import checksums
import dpkg
import notices
import page  # noqa: F401 (what it loads writes the web page)
import sbom
from tree import fail

HERE = os.path.dirname(os.path.abspath(__file__))


def code_ran(trees, ran):
    """The files of the code whose output lands in a release file, as it
    ran, outside the source and build trees: the manifests' tools, all this
    Python loaded and maps (notices.py and page.py among them), what made
    the Debian packages (ran), the licences quoted and the CMake modules each
    configure read."""
    paths = {path for tree in trees for path in tree.tools}
    paths |= {module.__file__ for module in list(sys.modules.values()) if getattr(module, "__file__", None)}
    paths |= libraries_mapped()
    paths |= set(ran)
    paths.add(f"{notices.COMMON_LICENCES}/GPL-3")
    for tree in trees:
        paths |= cmake_modules(tree)
    own = [os.path.realpath(top) for tree in trees for top in (tree.source_dir, tree.build_dir)]
    own.append(os.path.dirname(HERE))
    return {os.path.realpath(path) for path in paths
            if os.path.isfile(path) and not any(os.path.realpath(path).startswith(top + "/") for top in own)}


def libraries_mapped():
    """The shared libraries this process maps, but those preloaded from
    outside (libfaketime, under reprotest), no part of the release's making."""
    preloaded = {os.path.basename(name) for name in re.split(r"[ :]", os.environ.get("LD_PRELOAD", "")) if name}
    found = set()
    with open("/proc/self/maps", encoding="utf-8") as maps:
        for line in maps:
            fields = line.split()
            if (len(fields) == 6 and fields[5].startswith("/") and re.search(r"\.so(\.[0-9]+)*$", fields[5])
                    and os.path.basename(fields[5]) not in preloaded):
                found.add(fields[5])
    return found


def cmake_modules(tree):
    record = os.path.join(tree.build_dir, "CMakeFiles", "Makefile.cmake")
    if not os.path.exists(record):
        fail(f"{record} is missing: the release's trees are configured with CMake's Makefile generator")
    with open(record, encoding="utf-8") as text:
        listed = re.search(r"set\(CMAKE_MAKEFILE_DEPENDS\n(.*?)\n  \)", text.read(), re.S)
    return {name for name in re.findall(r'"([^"]+)"', listed.group(1) if listed else "") if name.startswith("/")}


def packages(trees, ran=()):
    found = set()
    for path, package in dpkg.owners(code_ran(trees, ran)).items():
        if package is None:
            fail(f"no Debian package installed {path}, which the release is made with")
        found.add(package)
    for tree in trees:
        found |= set(sbom.binary_packages(sbom.load(tree.sbom)))
    versions = dpkg.versions(found)
    for package in sorted(found - set(versions)):
        fail(f"dpkg-query knows nothing of {package}")
    return {package: versions[package] for package in sorted(found)}


def write(path, trees, commit, epoch, ran):
    """Writes the build information of the release files beside path."""
    native = trees[0]
    output = os.path.dirname(path)
    lines = ["Format: 1.0", f"Source: {native.name}", f"Version: {native.version}", f"Commit: {commit}",
             f"Source-Date-Epoch: {epoch}", f"Maintainer: {native.maintainer}",
             f"Build-Architecture: {dpkg.native_architecture()}", "Installed-Build-Depends:"]
    depends = [f" {package} (= {version})" for package, version in packages(trees, ran).items()]
    lines += [line + "," for line in depends[:-1]] + depends[-1:]
    lines.append("Checksums-Sha256:")
    for name in sorted(os.listdir(output)):
        file = os.path.join(output, name)
        lines.append(f" {checksums.sha256(file)} {os.path.getsize(file)} {name}")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
