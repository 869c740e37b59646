# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The Debian package of one Linux build tree: debhelper's binary-package
steps make it of the Debian layout its build installed, as Debian's own are
made, building and stripping nothing. It is declared in packaging/debian/;
made here are its copyright file, with LICENSE's text, and its changelog,
from CHANGELOG.md's released entries.
"""

import datetime
import email.utils
import os
import re
import shutil
import subprocess
import tempfile
import textwrap

import archive
import buildinfo_rules
import sbom
from tree import fail, run

DEBIAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "debian")


def steps(bill):
    """debhelper's steps after the install, in the order dh runs them, but
    for those that would build, strip or look for shared libraries;
    dh_gencontrol and dh_builddeb follow, once every file is dated.
    dh_compress leaves the bill of materials as it is, for a scanner of the
    installed system."""
    return [["dh_installdocs"], ["dh_installchangelogs"], ["dh_installman"], ["dh_lintian"],
            ["dh_compress", f"-X{bill}"], ["dh_fixperms"], ["dh_installdeb"], ["dh_md5sums"]]


TOOLS = {"dh_builddeb": "debhelper", "dpkg-gencontrol": "dpkg-dev", "dpkg-deb": "dpkg", "gzip": "gzip"}


def copyright_file(tree, maintainer):
    """copyright.in filled in; LICENSE after its copyright line is the
    License field."""
    with open(os.path.join(tree.source_dir, "LICENSE"), encoding="utf-8") as text:
        licence = text.read()
    at = licence.find(f"{tree.copyright}\n")
    if at == -1:
        fail(f"LICENSE does not hold the line \"{tree.copyright}\"")
    body = licence[at + len(tree.copyright) + 1 :].strip().replace("\n\n", "\n.\n")
    values = {"NAME": tree.name, "MAINTAINER": maintainer, "AUTHORS": tree.authors,
              "COPYRIGHT_YEARS": tree.copyright_years, "LICENSE": " " + body.replace("\n", "\n ")}
    with open(os.path.join(DEBIAN, "copyright.in"), encoding="utf-8") as text:
        return re.sub(r"@([A-Z_]+)@", lambda match: values[match.group(1)], text.read())


def debian_changelog(tree, release_time, maintainer):
    """CHANGELOG.md's released entries, as the manifest gives them, as a
    Debian changelog, each dated by its heading. The newest is dated by the
    release time where that falls on its day, else by the day's last
    second: either way later than an older entry of the same day, as Debian
    requires."""
    entries = [(entry["version"], entry["date"], entry["text"]) for entry in tree.changelog]
    if entries[0][0] != tree.version:
        fail(f"CHANGELOG.md's newest released entry is {entries[0][0]}, the project's version is {tree.version}")
    out = []
    released = datetime.datetime.fromtimestamp(release_time, datetime.timezone.utc)
    for number, (version, day, body) in enumerate(entries):
        date = datetime.datetime.fromisoformat(day).replace(tzinfo=datetime.timezone.utc)
        if number == 0:
            last_second = date + datetime.timedelta(days=1, seconds=-1)
            date = min(max(released, date + datetime.timedelta(seconds=1)), last_second)
        out += [f"{tree.name} ({version}) unstable; urgency=medium", ""]
        for item in re.split(r"\n\s*\n|\n(?=- )", body.strip().replace("`", "")):
            words = " ".join(item.removeprefix("- ").split())
            out += textwrap.wrap(words, width=78, initial_indent="  * ", subsequent_indent="    ")
        out += ["", f" -- {maintainer}  {email.utils.format_datetime(date)}", ""]
    return "\n".join(out[:-1]) + "\n"


def check_can_make(maintainer):
    for tool, package in TOOLS.items():
        if shutil.which(tool) is None:
            fail(f"The Debian package is made with {tool}, which is not installed (Debian: {package})")
    try:
        buildinfo_rules.check_maintainer(maintainer)
    except (buildinfo_rules.BuildInfoError, buildinfo_rules.CannotTell) as error:
        fail(f"INTRO_MAINTAINER: {error}")


def make(tree, output_dir, mtime, maintainer, bill):
    """Makes the tree's package in output_dir, with bill beside the notices,
    once check_can_make() has passed."""
    if not tree.static:
        fail("The Debian package is made of the statically linked build: it declares no dependencies. "
             "Configure with -DINTRO_STATIC=ON")
    if maintainer == tree.maintainer_placeholder:
        print(f"release.py: warning: the Debian package names the placeholder maintainer \"{maintainer}\": "
              "before publishing it, configure with -DINTRO_MAINTAINER=\"Your Name <you@your.domain>\"")

    with tempfile.TemporaryDirectory() as work:
        debian = os.path.join(work, "debian")
        shutil.copytree(DEBIAN, debian, ignore=shutil.ignore_patterns("*.in"))
        with open(os.path.join(debian, "copyright"), "w", encoding="utf-8") as out:
            out.write(copyright_file(tree, maintainer))
        with open(os.path.join(debian, "changelog"), "w", encoding="utf-8") as out:
            out.write(debian_changelog(tree, mtime, maintainer))
        root = os.path.join(debian, tree.name)
        shutil.copytree(tree.deb_layout, root, symlinks=True)
        with open(os.path.join(root, "usr", "share", "doc", tree.name, tree.plan["bom"]), "w",
                  encoding="utf-8", newline="\n") as out:
            out.write(bill)

        # Without root, as dpkg-buildpackage tells it from the control file's
        # Rules-Requires-Root: files are owned by root in the package only.
        environment = dict(os.environ, DEB_HOST_ARCH=tree.debian_arch, SOURCE_DATE_EPOCH=str(mtime),
                           DEB_RULES_REQUIRES_ROOT="no")
        built_using = sbom.built_using(sbom.load(tree.sbom))
        for step in steps(tree.plan["bom"]) + [["dh_gencontrol", "--", f"-Vmisc:Built-Using={built_using}",
                                                 f"-Vintro:Maintainer={maintainer}"]]:
            run(step, cwd=work, env=environment)
        try:
            for _, path, _ in archive.entries(root):
                os.utime(path, (mtime, mtime))
        except ValueError as error:
            fail(str(error))

        os.makedirs(output_dir, exist_ok=True)
        output = os.path.join(output_dir, tree.plan["deb"])
        # gzip, as zlib writes it, gives the same bytes on every machine;
        # dpkg-deb's xz would split its work by the number of cores.
        run(["dh_builddeb", f"--destdir={output_dir}", "--", "-Zgzip", "-z9"], cwd=work, env=environment,
            stdout=subprocess.DEVNULL)
        if not os.path.exists(output):
            fail(f"debhelper made no {tree.plan['deb']}: packaging/debian/control must name the package {tree.name}")
    print(f"release.py: {output}")
