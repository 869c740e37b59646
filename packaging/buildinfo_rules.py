# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The rule each field of a release's build information must match, and
reading one against them: read() gives its fields, each checked. The build
information comes with a download, so every field is input: it goes into
paths, a configure's cache and packages only once it has matched. The
fields are those buildinfo.py writes.
"""

import json
import os
import re

import dpkg


def file_name(name, version):
    """What the build information of NAME VERSION is called."""
    return f"{name}-{version}.buildinfo"


class BuildInfoError(Exception):
    pass


# The most of a text file of a release that is read: a build information
# and SHA256SUMS are a few kilobytes.
TEXT_LIMIT = 1 << 20
# What each field must be, as a pattern and as the words that say so.
PLAIN_NAME = r"[A-Za-z0-9][A-Za-z0-9._+~-]*"
PACKAGE = dpkg.NAME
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
    expected = file_name(info["Source"], info["Version"])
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
