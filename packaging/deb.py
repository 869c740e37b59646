# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The Debian package of one Linux build tree, whole: make() packs the
tree's Debian layout, which its build installed (cmake/Layouts.cmake: the
executable, the manual page, the READMEs and the notices under usr/), adds
the package's own files, and builds NAME_VERSION_ARCH.deb with dpkg-deb.

The package's own files come from packaging/debian/: the control file
(control.in, lines starting with # are comments; Installed-Size and
Built-Using are added here, the latter from the notices' machine form), a
machine-readable copyright file (copyright.in, with LICENSE's text), the
lintian overrides and the maintainer scripts preinst and postrm; and its
changelog, in Debian's format, from every released entry of CHANGELOG.md.
The manual page and every document go in gzipped, as Debian wants any
document over 4 kB.

The package depends only on the staged files' names, contents and
executable bits: every file is owned by root with mode 0755 or 0644, and
dated by the release time.
"""

import datetime
import email.utils
import hashlib
import os
import re
import shutil
import stat
import subprocess
import tempfile
import textwrap

import buildinfo
import sbom
from tree import fail, run

DEBIAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "debian")
SCRIPTS = ("preinst", "postrm")


def substitute(template, values):
    """template's text with each @NAME@ replaced by values[NAME]."""
    with open(os.path.join(DEBIAN, template), encoding="utf-8") as text:
        content = text.read()

    def value(match):
        if match.group(1) not in values:
            fail(f"packaging/debian/{template}: nothing to put in for @{match.group(1)}@")
        return values[match.group(1)]

    return re.sub(r"@([A-Z_]+)@", value, content)


def licence_text(tree):
    """LICENSE after its copyright line, as a copyright file's License field
    holds it: each line indented by one space, a blank line as " ."."""
    copyright_line = f"Copyright (c) {tree.copyright_years} {tree.authors}\n"
    with open(os.path.join(tree.source_dir, "LICENSE"), encoding="utf-8") as text:
        licence = text.read()
    at = licence.find(copyright_line)
    if at == -1:
        fail(f"LICENSE does not hold the line \"{copyright_line.strip()}\"")
    body = licence[at + len(copyright_line) :].strip().replace("\n\n", "\n.\n")
    return " " + body.replace("\n", "\n ")


def debian_changelog(tree, release_time, maintainer):
    """CHANGELOG.md's released entries, newest first, as a Debian changelog:
    each entry's paragraphs and list items become its items, and it is dated
    by its heading. The newest is dated to the second by the release time
    where that falls on its day, so that it is later than an older entry of
    the same day, as Debian requires."""
    with open(os.path.join(tree.source_dir, "CHANGELOG.md"), encoding="utf-8") as text:
        changelog = text.read()
    entries = re.findall(r"^## \[([0-9][^]]*)\] - ([0-9-]+)\n(.*?)(?=^## |\Z)", changelog, re.M | re.S)
    if not entries:
        fail("CHANGELOG.md has no released entry")
    if entries[0][0] != tree.version:
        fail(f"CHANGELOG.md's newest released entry is {entries[0][0]}, the project's version is {tree.version}")
    out = []
    released = datetime.datetime.fromtimestamp(release_time, datetime.timezone.utc)
    for number, (version, day, body) in enumerate(entries):
        date = datetime.datetime.fromisoformat(day).replace(tzinfo=datetime.timezone.utc)
        if number == 0 and released.date() == date.date():
            date = released
        out += [f"{tree.name} ({version}) unstable; urgency=medium", ""]
        for item in re.split(r"\n\s*\n|\n(?=- )", body.strip().replace("`", "")):
            words = " ".join(item.removeprefix("- ").split())
            out += textwrap.wrap(words, width=78, initial_indent="  * ", subsequent_indent="    ")
        out += ["", f" -- {maintainer}  {email.utils.format_datetime(date)}", ""]
    return "\n".join(out[:-1]) + "\n"


def gzipped(source, target):
    # -n leaves the file's name and time out of the gzip header.
    with open(target, "wb") as out:
        run(["gzip", "-9n", "-c", source], stdout=out)


def staged_files(root):
    """Paths under root, directories included, relative and sorted."""
    found = []
    for directory, subdirs, files in os.walk(root):
        for name in subdirs + files:
            path = os.path.join(directory, name)
            if os.path.islink(path):
                fail(f"{path}: symbolic links are not packaged")
            found.append(os.path.relpath(path, root))
    return sorted(found)


def normalise(path, mtime):
    mode = os.stat(path).st_mode
    executable = stat.S_ISDIR(mode) or mode & stat.S_IXUSR
    os.chmod(path, 0o755 if executable else 0o644)
    os.utime(path, (mtime, mtime))


def control_fields(text):
    """The control file's fields in order, as (name, value) with continuation
    lines kept in the value."""
    fields = []
    for line in text.rstrip("\n").split("\n"):
        if line.startswith("#"):
            continue
        if line.startswith((" ", "\t")) and fields:
            fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
        elif ":" in line:
            name, value = line.split(":", 1)
            fields.append((name, value.strip()))
        else:
            fail(f"packaging/debian/control.in: not a control field: {line!r}")
    return fields


def check_can_make(tree, maintainer):
    """Stops unless the tree can be packaged here, naming maintainer, saying
    why not."""
    if not tree.debian_arch:
        fail(f"{tree.platform} has no Debian architecture: its entry in cmake/platforms.cmake names none")
    tree.require_notices("The Debian package names in its Built-Using field the sources it links in, and")
    if not tree.static:
        fail("The Debian package is made of the statically linked build: it declares no dependencies. "
             "Configure with -DINTRO_STATIC=ON")
    for tool in ("dpkg-deb", "gzip"):
        if shutil.which(tool) is None:
            fail(f"The Debian package is built with {tool}, which is not installed")
    try:
        buildinfo.check_maintainer(maintainer)
    except buildinfo.BuildInfoError as error:
        fail(f"INTRO_MAINTAINER: {error}")


def make(tree, output_dir, mtime, maintainer):
    """Builds the tree's package in output_dir, every file dated mtime, naming
    maintainer, with the bill of materials of its executable beside the
    notices, and returns its path. The caller has checked first, with
    check_can_make(), before it wrote anything."""
    if maintainer == tree.maintainer_placeholder:
        print(f"release.py: warning: the Debian package names the placeholder maintainer \"{maintainer}\": "
              "before publishing it, configure with -DINTRO_MAINTAINER=\"Your Name <you@your.domain>\"")
    values = {
        "NAME": tree.name,
        "VERSION": tree.version,
        "ARCHITECTURE": tree.debian_arch,
        "MAINTAINER": maintainer,
        "AUTHORS": tree.authors,
        "COPYRIGHT_YEARS": tree.copyright_years,
        "LICENSE": licence_text(tree),
    }

    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        shutil.copytree(tree.layout("deb"), root)
        doc = os.path.join(root, "usr", "share", "doc", tree.name)
        man = os.path.join(root, "usr", "share", "man")
        for directory in (doc, man):
            for relative in staged_files(directory):
                path = os.path.join(directory, relative)
                if os.path.isfile(path):
                    gzipped(path, path + ".gz")
                    os.remove(path)
        # Left uncompressed, so that a scanner of the installed system reads it.
        with open(os.path.join(doc, sbom.file_name(tree.name)), "w", encoding="utf-8", newline="\n") as out:
            out.write(sbom.for_release(tree.sbom, os.path.join(root, "usr", "bin", tree.executable), mtime))
        with open(os.path.join(doc, "copyright"), "w", encoding="utf-8") as out:
            out.write(substitute("copyright.in", values))
        changelog = os.path.join(work, "changelog")
        with open(changelog, "w", encoding="utf-8") as out:
            out.write(debian_changelog(tree, mtime, maintainer))
        gzipped(changelog, os.path.join(doc, "changelog.gz"))
        overrides = os.path.join(root, "usr", "share", "lintian", "overrides")
        os.makedirs(overrides)
        shutil.copyfile(os.path.join(DEBIAN, "lintian-overrides"), os.path.join(overrides, tree.name))

        files = staged_files(root)
        # As dpkg-gencontrol counts it: each file's size in KiB, rounded up,
        # and one for each directory.
        size = 0
        md5sums = []
        for relative in files:
            path = os.path.join(root, relative)
            if os.path.isdir(path):
                size += 1
                continue
            size += (os.path.getsize(path) + 1023) // 1024
            with open(path, "rb") as data:
                md5sums.append(f"{hashlib.md5(data.read()).hexdigest()}  {relative}\n")

        built_using = sbom.built_using(sbom.load(tree.sbom))
        fields = []
        for name, value in control_fields(substitute("control.in", values)):
            fields.append((name, value))
            if name == "Maintainer":
                fields += [("Installed-Size", str(size)), ("Built-Using", built_using)]

        control = os.path.join(root, "DEBIAN")
        os.mkdir(control)
        with open(os.path.join(control, "control"), "w", encoding="utf-8") as out:
            out.write("".join(f"{name}: {value}\n" for name, value in fields))
        with open(os.path.join(control, "md5sums"), "w", encoding="utf-8") as out:
            out.write("".join(md5sums))
        for script in SCRIPTS:
            target = os.path.join(control, script)
            shutil.copyfile(os.path.join(DEBIAN, script), target)
            os.chmod(target, 0o755)

        for relative in [".", *staged_files(root)]:
            normalise(os.path.join(root, relative), mtime)

        os.makedirs(output_dir, exist_ok=True)
        output = os.path.join(output_dir, tree.deb_name)
        # gzip, as zlib writes it, gives the same bytes on every machine;
        # dpkg-deb's xz would split its work by the number of cores.
        run(["dpkg-deb", "--root-owner-group", "-Zgzip", "-z9", "--build", root, output],
            env=dict(os.environ, SOURCE_DATE_EPOCH=str(mtime)), stdout=subprocess.DEVNULL)
    print(f"release.py: {output}")
    return output
