# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The release's build information, NAME-VERSION.buildinfo, in the spirit of
Debian's .buildinfo files: what anyone needs to make the same release files
again, byte for byte, with packaging/reproduce.py. Its fields, in Debian's
control-file syntax:

  Format                 1.0
  Source, Version        the project and its version
  Commit                 the commit the release was made from
  Source-Date-Epoch      the release time, as SOURCE_DATE_EPOCH
  Maintainer             who the Debian packages name (INTRO_MAINTAINER)
  Build-Architecture     Debian's name for the machine that made it
  Installed-Build-Depends
                         the exact Debian package version of every tool,
                         library and document whose output lands in a
                         release file: each tree's compiler, linker, strip,
                         resource compiler, cmake and python (the manifest's
                         tools), the packages the links took code and
                         copyright files from (the notices' machine form),
                         the licences the notices quote, and packaging's own
                         tools (dpkg-deb, gzip, zlib)
  Checksums-Sha256       SHA-256 and size of every other release file

write() writes it; read() gives its fields.
"""

import os
import re
import shutil
import subprocess
import sys

import notices
import sbom
from tree import fail, sha256


def loaded_zlib():
    """The zlib library this Python compresses with, as its process maps it."""
    import zlib  # noqa: F401  (loaded so that the map shows it)

    with open("/proc/self/maps", encoding="utf-8") as maps:
        for line in maps:
            path = line.split()[-1]
            if re.search(r"/libz\.so", path):
                return path
    return None


def tool_paths(trees):
    paths = []
    for tree in trees:
        paths += tree.tools
    paths += [shutil.which("dpkg-deb"), shutil.which("gzip"), sys.executable, loaded_zlib(),
              f"{notices.COMMON_LICENCES}/GPL-3"]
    return [os.path.realpath(path) for path in paths if path]


def packages(trees):
    """{package: version} of every package whose output lands in a release
    file, sorted by name."""
    found = {}
    for path in tool_paths(trees):
        package = notices.owner(path)
        if package is None:
            fail(f"no Debian package installed {path}, which the release is made with")
        found[package] = None
    for tree in trees:
        for package in sbom.binary_packages(sbom.load(tree.sbom)):
            found[package] = None
    for package in found:
        found[package] = notices.package_info(package)["version"]
    return dict(sorted(found.items()))


def build_architecture():
    result = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True)
    return result.stdout.strip()


def write(path, trees, commit, epoch):
    """Writes the build information of the release files beside path, which
    are all there but SHA256SUMS."""
    native = trees[0]
    output = os.path.dirname(path)
    lines = [
        "Format: 1.0",
        f"Source: {native.name}",
        f"Version: {native.version}",
        f"Commit: {commit}",
        f"Source-Date-Epoch: {epoch}",
        f"Maintainer: {native.maintainer}",
        f"Build-Architecture: {build_architecture()}",
        "Installed-Build-Depends:",
    ]
    depends = [f" {package} (= {version})" for package, version in packages(trees).items()]
    lines += [line + "," for line in depends[:-1]] + depends[-1:]
    lines.append("Checksums-Sha256:")
    for name in sorted(os.listdir(output)):
        file = os.path.join(output, name)
        lines.append(f" {sha256(file)} {os.path.getsize(file)} {name}")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def read(path):
    """The fields of a build information file: strings, but for
    Installed-Build-Depends ({package: version}) and Checksums-Sha256
    ({file: SHA-256})."""
    fields = {}
    name = None
    with open(path, encoding="utf-8") as text:
        for line in text:
            line = line.rstrip("\n")
            if line.startswith(" ") and name:
                fields[name].append(line.strip())
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = [value.strip()] if value.strip() else []
            elif line:
                raise ValueError(f"{path}: not a field: {line!r}")
    info = {key: " ".join(value) for key, value in fields.items()}
    info["Installed-Build-Depends"] = dict(
        re.findall(r"([^\s,(]+) \(= ([^)]+)\)", " ".join(fields.get("Installed-Build-Depends", []))))
    info["Checksums-Sha256"] = {entry.split()[2]: entry.split()[0] for entry in fields.get("Checksums-Sha256", [])}
    return info
