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
                         release file, found from what ran: each tree's
                         compiler, linker, strip, resource compiler, cmake
                         and python (the manifest's tools) and the CMake
                         modules its configure read; the packages the links
                         took code and copyright files from (the notices'
                         machine form); the licences the notices quote; the
                         Python modules and libraries packaging ran, and
                         what debhelper's steps ran (code_ran())
  Checksums-Sha256       SHA-256 and size of every other release file

write() writes it; read() gives its fields, each checked against its rule.
"""

import importlib
import json
import os
import re
import sys

import deb
import dpkg
import notices
import sbom
from tree import fail, sha256

HERE = os.path.dirname(os.path.abspath(__file__))


def code_ran(trees):
    """The files of the code whose output lands in a release file, as it
    ran: the manifests' tools; every module of packaging, with what they
    import, and every shared library mapped into this Python; what the
    Debian packages' steps ran (deb.RAN); the licences the notices quote;
    and the CMake modules that each tree's configure read, as its generator
    records them."""
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".py"):
            importlib.import_module(name[:-3])
    paths = {path for tree in trees for path in tree.tools}
    paths |= {module.__file__ for module in list(sys.modules.values()) if getattr(module, "__file__", None)}
    paths |= libraries_mapped()
    paths |= deb.RAN
    paths.add(f"{notices.COMMON_LICENCES}/GPL-3")
    for tree in trees:
        paths |= cmake_modules(tree)
    own = [os.path.realpath(top) for tree in trees for top in (tree.source_dir, tree.build_dir)]
    own.append(os.path.dirname(HERE))
    return {os.path.realpath(path) for path in paths
            if os.path.isfile(path) and not any(os.path.realpath(path).startswith(top + "/") for top in own)}


def libraries_mapped():
    """The shared libraries this process maps, but those preloaded into it
    from outside (LD_PRELOAD: libfaketime, under reprotest's time
    variation), which are no part of the release's making."""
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
    """The files outside the source and build trees that the tree's
    configure read, as the Makefile generator lists them."""
    record = os.path.join(tree.build_dir, "CMakeFiles", "Makefile.cmake")
    if not os.path.exists(record):
        fail(f"{record} is missing: the release's trees are configured with CMake's Makefile generator")
    with open(record, encoding="utf-8") as text:
        listed = re.search(r"set\(CMAKE_MAKEFILE_DEPENDS\n(.*?)\n  \)", text.read(), re.S)
    return {name for name in re.findall(r'"([^"]+)"', listed.group(1) if listed else "") if name.startswith("/")}


def packages(trees):
    """{package: version} of every package whose code wrote a release
    file's bytes, sorted by name."""
    found = {}
    for path, package in sorted(dpkg.owners(code_ran(trees)).items()):
        if package is None:
            fail(f"no Debian package installed {path}, which the release is made with")
        found[package] = None
    for tree in trees:
        for package in sbom.binary_packages(sbom.load(tree.sbom)):
            found[package] = None
    for package in found:
        info = dpkg.package_info(package)
        if info is None:
            fail(f"dpkg-query knows nothing of {package}")
        found[package] = info["version"]
    return dict(sorted(found.items()))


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
        f"Build-Architecture: {dpkg.native_architecture()}",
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


class BuildInfoError(Exception):
    pass


# The most of a text file of a release that is read: a build information
# and SHA256SUMS are a few kilobytes.
TEXT_LIMIT = 1 << 20
# What each field must be, as a pattern and as the words that say so. The
# build information comes with a download: every field is input, and goes
# into paths, a configure's cache and packages only once it has matched.
PLAIN_NAME = r"[A-Za-z0-9][A-Za-z0-9._+~-]*"
# Debian Policy 5.6.1, with dpkg's architecture qualifier (libc6-dev:arm64).
PACKAGE = r"[a-z0-9][a-z0-9+.-]+(?::[a-z0-9][a-z0-9-]*)?"
# Debian Policy 5.6.12: [epoch:]upstream_version[-debian_revision].
DEBIAN_VERSION = r"(?:[0-9]+:)?[0-9][A-Za-z0-9.+~]*(?:-[A-Za-z0-9.+~]+)*"
# "Name <address>": no control character, no ";" (a list separator to
# CMake), no "$", "{", "}" or "\\" (which CMake would read as a variable or
# an escape), nothing that starts like an option.
MAINTAINER = (r"[^\x00-\x1f\x7f;<>${}\\-][^\x00-\x1f\x7f;<>${}\\]* "
              r"<[^\x00-\x20\x7f;<>${}\\]+@[^\x00-\x20\x7f;<>${}\\]+>")
RULES = {
    "Format": (r"1\.0", '"1.0"'),
    "Source": (None, "the project's name"),
    "Version": (r"(?:0|[1-9][0-9]*)\.(?:0|[1-9][0-9]*)\.(?:0|[1-9][0-9]*)", "X.Y.Z, three numbers"),
    "Commit": (r"[0-9a-f]{40}", "40 hexadecimal digits"),
    "Source-Date-Epoch": (r"[0-9]{1,12}", "a number of seconds"),
    "Maintainer": (MAINTAINER, '"Name <address>", with no control character, ";", "$", "{", "}", "\\" or '
                               'leading "-"'),
    "Build-Architecture": (r"[a-z0-9][a-z0-9-]*", "a Debian architecture name"),
    "Installed-Build-Depends": (
        rf"{PACKAGE} \(= {DEBIAN_VERSION}\)",
        "a list of \"PACKAGE (= VERSION)\", each as Debian Policy defines package names and versions",
    ),
    "Checksums-Sha256": (
        rf"[0-9a-f]{{64}} [0-9]{{1,12}} {PLAIN_NAME}",
        "lines of SHA-256, size and a plain file name, with no \"/\"",
    ),
}
MULTILINE = ("Installed-Build-Depends", "Checksums-Sha256")


def quoted(value):
    """value in double quotes, with a control character, a quote or a
    backslash in it shown as an escape, so that a message shows what the
    value holds."""
    return json.dumps(value, ensure_ascii=False)


def check_maintainer(value):
    """Raises BuildInfoError unless value is a maintainer as the build
    information may name one."""
    if not re.fullmatch(MAINTAINER, value):
        raise BuildInfoError(f"Maintainer {quoted(value)} is refused: it must be {RULES['Maintainer'][1]}")


def read(path, project):
    """The fields of a build information file, each checked against its
    rule, Source against project (the name of the project that reads it):
    strings, but for Installed-Build-Depends ({package: version}) and
    Checksums-Sha256 ({file: (SHA-256, size)}). Raises BuildInfoError,
    naming the field and its rule, on the first that does not match."""
    name = os.path.basename(path)

    def refuse(field, value, rule=None):
        raise BuildInfoError(f"{name}: {field} {quoted(value)} is refused: it must be {rule or RULES[field][1]}")

    fields = {}
    field = None
    with open(path, "rb") as data:
        raw = data.read(TEXT_LIMIT + 1)
    if len(raw) > TEXT_LIMIT:
        raise BuildInfoError(f"{name}: larger than the {TEXT_LIMIT} bytes a build information may be")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        raise BuildInfoError(f"{name}: not UTF-8 text") from None
    for line in text.split("\n")[:-1] if text.endswith("\n") else text.split("\n"):
        if line.startswith(" "):
            if field not in MULTILINE:
                raise BuildInfoError(f"{name}: a continuation line outside a list field: {line!r}")
            fields[field].append(line[1:])
            continue
        field, colon, value = line.partition(": ") if ": " in line else line.partition(":")
        if not colon or field not in RULES:
            raise BuildInfoError(f"{name}: not a field of the build information: {line!r}")
        if field in fields:
            raise BuildInfoError(f"{name}: {field} is given twice")
        fields[field] = [value] if value else []
    for field in RULES:
        if field not in fields:
            raise BuildInfoError(f"{name}: the field {field} is missing")

    info = {}
    for field, (pattern, _) in RULES.items():
        if field in MULTILINE:
            continue
        value = " ".join(fields[field])
        if field == "Source":
            if value != project:
                refuse(field, value, f"the project's name, {project}")
        elif not re.fullmatch(pattern, value):
            refuse(field, value)
        info[field] = value
    expected = f"{info['Source']}-{info['Version']}.buildinfo"
    if name != expected:
        raise BuildInfoError(f"{name}: its Source and Version name it {expected}")

    depends = {}
    entries = [entry.strip() for entry in ",".join(fields["Installed-Build-Depends"]).split(",") if entry.strip()]
    for entry in entries:
        if not re.fullmatch(RULES["Installed-Build-Depends"][0], entry):
            refuse("Installed-Build-Depends", entry)
        package, version = re.fullmatch(r"(\S+) \(= (.*)\)", entry).groups()
        depends[package] = version
    info["Installed-Build-Depends"] = depends

    checksums = {}
    for entry in fields["Checksums-Sha256"]:
        if not re.fullmatch(RULES["Checksums-Sha256"][0], entry):
            refuse("Checksums-Sha256", entry)
        checksum, size, file = entry.split(" ")
        if file in checksums or file in (name, "SHA256SUMS"):
            raise BuildInfoError(f"{name}: Checksums-Sha256 lists {file} twice, or lists itself or SHA256SUMS")
        checksums[file] = (checksum, int(size))
    info["Checksums-Sha256"] = checksums
    return info
