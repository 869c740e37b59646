# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The rule each field of a release's build information must match, and
read(), which checks each. It comes with a download, so every field is
input: it goes into paths, a configure's cache and packages only once it
has matched, and a message shows a value only escaped.
"""

import os
import re
import subprocess
import unicodedata

import dpkg
import source


class BuildInfoError(ValueError):
    pass


class CannotTell(Exception):
    """A rule that this machine cannot apply: never a finding."""


# Bounds well above a release's: a build information of some 35 kilobytes,
# SHA256SUMS of a few, some twenty files of 3 MiB in all, some 870 packages.
TEXT_LIMIT = 1 << 20
LIMITS = {"Installed-Build-Depends": 2000, "Checksums-Sha256": 100, "bytes": 64 << 20}
PLAIN_NAME = r"[A-Za-z0-9][A-Za-z0-9._+~-]*"
# Debian Policy 5.6.12: [epoch:]upstream_version[-debian_revision].
DEBIAN_VERSION = r"(?:[0-9]+:)?[0-9][A-Za-z0-9.+~]*(?:-[A-Za-z0-9.+~]+)*"
# The latest time a gzip header holds, and so every archive of the release.
LATEST = (1 << 32) - 1
MAINTAINER_LIMIT = 256
MAINTAINER_RULE = (f'"Name <local@domain>", at most {MAINTAINER_LIMIT} characters, with a name '
                   'that is not blank, one "@", and no control or format character, ";", "$", '
                   '"{", "}", "\\" or leading "-", one contact that lintian takes')
# The contact as lintian's mail-address check reads it, with the libraries
# it reads it with (its Debian dependencies); exits with 1 where lintian
# would find an error in it.
LINTIAN_CONTACT = r"""
use Email::Address::XS; use Data::Validate::Domain qw(is_domain);
my @all = Email::Address::XS->parse($ARGV[0]); my $one = $all[0];
my ($qa, @bounce) = qw(packages@qa.debian.org debian-qa@lists.debian.org
  ubuntu-devel-discuss@lists.ubuntu.com);
exit !(@all == 1 && $one->is_valid && length($one->phrase) && length($one->user)
  && is_domain($one->host, {domain_disable_tld_validation => 1})
  && $one->user ne 'root' && $one->phrase ne 'root'
  && ($one->address eq $qa) == ($one->phrase eq 'Debian QA Group')
  && !($one->phrase =~ /\bdebian\s+qa\b/i && $one->address ne $qa)
  && !grep { $one->address eq $_ } @bounce);
"""
RULES = {
    "Format": (r"1\.0", '"1.0"'),
    "Source": (None, "the project's name"),
    "Version": (r"(?:0|[1-9][0-9]*)\.(?:0|[1-9][0-9]*)\.(?:0|[1-9][0-9]*)", "X.Y.Z, three numbers"),
    "Commit": (r"[0-9a-f]{40}", "40 hexadecimal digits"),
    "Source-Date-Epoch": (r"0|[1-9][0-9]{0,9}", f"a number of seconds, at most {LATEST}"),
    "Maintainer": (None, MAINTAINER_RULE),
    "Build-Architecture": (r"[a-z0-9][a-z0-9-]*", "a Debian architecture name"),
    "Installed-Build-Depends": (
        rf"{dpkg.NAME} \(= {DEBIAN_VERSION}\)",
        "a list of \"PACKAGE (= VERSION)\", each as Debian Policy defines package names and versions",
    ),
    "Checksums-Sha256": (
        rf"[0-9a-f]{{64}} [0-9]{{1,12}} {PLAIN_NAME}",
        "lines of SHA-256, size and a plain file name, with no \"/\"",
    ),
}
MULTILINE = ("Installed-Build-Depends", "Checksums-Sha256")


def shown(value):
    """value, escaped, and cut short where it is long."""
    if len(value) <= 100:
        return ascii(value)
    return f"{ascii(value[:20])[:-1]}... ({len(value)} characters)'"


def text_lines(path):
    """The lines of a text file of a release, read no further than TEXT_LIMIT."""
    with open(path, "rb") as data:
        raw = data.read(TEXT_LIMIT + 1)
    if len(raw) > TEXT_LIMIT:
        raise BuildInfoError(f"{os.path.basename(path)}: larger than the {TEXT_LIMIT} bytes it may be")
    return raw.removesuffix(b"\n").split(b"\n")


def check_maintainer(value):
    """Refuses a maintainer that would be misread: CMake reads ";" as a
    list's separator and "$", "{", "}" or "\\" as a variable or an escape, a
    leading "-" is an option, and a control or format character (a
    right-to-left override) shows what is not there; one too long for a
    command line; and one that lintian would refuse in a Debian package."""
    found = re.fullmatch(r"([^<>@]*) <([^<>@\s]+)@([^<>@\s]+)>", value)
    if (not found or not found.group(1).strip() or value.startswith("-") or set(value) & set(";${}\\")
            or len(value) > MAINTAINER_LIMIT
            or any(unicodedata.category(character) in ("Cc", "Cf", "Zl", "Zp") for character in value)):
        raise BuildInfoError(f"Maintainer {shown(value)} is refused: it must be {MAINTAINER_RULE}")
    try:
        lintian = subprocess.run(["perl", "-e", LINTIAN_CONTACT, "--", value], capture_output=True)
    except OSError as error:
        raise CannotTell(f"the Maintainer cannot be checked as lintian does: {error}") from None
    if lintian.returncode not in (0, 1):
        raise CannotTell("the Maintainer cannot be checked as lintian does: "
                         f"{lintian.stderr.decode(errors='replace').strip()!a} (Debian: lintian)")
    if lintian.returncode:
        raise BuildInfoError(f"Maintainer {shown(value)} is refused: it must be {MAINTAINER_RULE}")


def read(path, project):
    """The fields of a build information file, each checked, Source against
    project: strings, but Installed-Build-Depends ({package: version}) and
    Checksums-Sha256 ({file: (SHA-256, size)})."""
    name = os.path.basename(path)

    def refuse(field, value, rule=None):
        raise BuildInfoError(f"{name}: {field} {shown(value)} is refused: it must be {rule or RULES[field][1]}")

    fields = {}
    field = None
    try:
        lines = [line.decode("utf-8") for line in text_lines(path)]
    except UnicodeDecodeError:
        raise BuildInfoError(f"{name}: not UTF-8 text") from None
    for line in lines:
        if line.startswith(" "):
            if field not in MULTILINE:
                raise BuildInfoError(f"{name}: a continuation line outside a list field: {line!a}")
            fields[field].append(line[1:])
            continue
        field, colon, value = line.partition(": ") if ": " in line else line.partition(":")
        if not colon or field not in RULES:
            raise BuildInfoError(f"{name}: not a field of the build information: {line!a}")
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
        elif field == "Maintainer":
            try:
                check_maintainer(value)
            except BuildInfoError as error:
                raise BuildInfoError(f"{name}: {error}") from None
        elif not re.fullmatch(pattern, value) or field == "Source-Date-Epoch" and int(value) > LATEST:
            refuse(field, value)
        info[field] = value
    expected = source.buildinfo_name(info["Source"], info["Version"])
    if name != expected:
        raise BuildInfoError(f"{name}: its Source and Version name it {expected}")

    entries = {"Installed-Build-Depends": [entry.strip() for entry in ",".join(fields["Installed-Build-Depends"])
                                           .split(",") if entry.strip()],
               "Checksums-Sha256": fields["Checksums-Sha256"]}
    for field, listed in entries.items():
        if len(listed) > LIMITS[field]:
            raise BuildInfoError(f"{name}: {field} lists {len(listed)} entries, more than the {LIMITS[field]} a "
                                 "release may have")
        for entry in listed:
            if not re.fullmatch(RULES[field][0], entry):
                refuse(field, entry)
    info["Installed-Build-Depends"] = dict(re.fullmatch(r"(\S+) \(= (.*)\)", entry).groups()
                                           for entry in entries["Installed-Build-Depends"])
    checksums = {}
    for entry in entries["Checksums-Sha256"]:
        checksum, size, file = entry.split(" ")
        if file in checksums or file in (name, "SHA256SUMS"):
            raise BuildInfoError(f"{name}: Checksums-Sha256 lists {file} twice, or lists itself or SHA256SUMS")
        checksums[file] = (checksum, int(size))
    if sum(size for _, size in checksums.values()) > LIMITS["bytes"]:
        raise BuildInfoError(f"{name}: the files it lists hold more than the {LIMITS['bytes']} bytes a release "
                             "may hold")
    info["Checksums-Sha256"] = checksums
    return info
