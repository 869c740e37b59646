#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Builds a Debian package with dpkg-deb from a staged tree.

Usage: deb.py --control FILE --built-using FILE [--script FILE]...
              [--mtime SECONDS] STAGE OUTPUT_DIR

STAGE holds the package's files as installed under /, for instance
STAGE/usr/bin/intro. FILE is its control file (lines starting with # are
comments) but for the fields worked out
here: Installed-Size from the staged files, and Built-Using from the file
named by --built-using, which holds the field's value. Each --script is a
maintainer script (preinst, postrm, ...) put in the package under its name.
The package, NAME_VERSION_ARCH.deb as the control file gives them, is
written to OUTPUT_DIR.

The package depends only on the staged files' names, contents and
executable bits: every file is owned by root with mode 0755 or 0644, and
dated SECONDS (SOURCE_DATE_EPOCH where --mtime is not given, else now).
"""

import argparse
import hashlib
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time


def fail(message):
    sys.exit(f"deb.py: {message}")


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


def read_control(path):
    """The control file's fields in order, as (name, value) with continuation
    lines kept in the value."""
    fields = []
    with open(path, encoding="utf-8") as text:
        for line in text.read().rstrip("\n").split("\n"):
            if line.startswith("#"):
                continue
            if line.startswith((" ", "\t")) and fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name, value.strip()))
            else:
                fail(f"{path}: not a control field: {line!r}")
    return fields


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--control", required=True)
    parser.add_argument("--built-using", required=True)
    parser.add_argument("--script", action="append", default=[])
    parser.add_argument("--mtime", type=int)
    parser.add_argument("stage")
    parser.add_argument("output_dir")
    args = parser.parse_args()

    mtime = args.mtime
    if mtime is None:
        mtime = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    with open(args.built_using, encoding="utf-8") as text:
        built_using = text.read().strip()
    if not built_using:
        fail(f"{args.built_using} is empty")

    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        shutil.copytree(args.stage, root)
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

        fields = []
        for name, value in read_control(args.control):
            fields.append((name, value))
            if name == "Maintainer":
                fields += [("Installed-Size", str(size)), ("Built-Using", built_using)]
        control = dict(fields)
        for required in ("Package", "Version", "Architecture", "Maintainer", "Description"):
            if required not in control:
                fail(f"{args.control} has no {required} field")

        debian = os.path.join(root, "DEBIAN")
        os.mkdir(debian)
        with open(os.path.join(debian, "control"), "w", encoding="utf-8") as out:
            out.write("".join(f"{name}: {value}\n" for name, value in fields))
        with open(os.path.join(debian, "md5sums"), "w", encoding="utf-8") as out:
            out.write("".join(md5sums))
        for script in args.script:
            target = os.path.join(debian, os.path.basename(script))
            shutil.copyfile(script, target)
            os.chmod(target, 0o755)

        for relative in [".", *staged_files(root)]:
            normalise(os.path.join(root, relative), mtime)

        os.makedirs(args.output_dir, exist_ok=True)
        name = f"{control['Package']}_{control['Version']}_{control['Architecture']}.deb"
        output = os.path.join(args.output_dir, name)
        # gzip, as zlib writes it, gives the same bytes on every machine;
        # dpkg-deb's xz would split its work by the number of cores.
        environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime))
        subprocess.run(
            ["dpkg-deb", "--root-owner-group", "-Zgzip", "-z9", "--build", root, output],
            env=environment,
            check=True,
            stdout=subprocess.DEVNULL,
        )
    print(f"deb.py: {output}")


if __name__ == "__main__":
    main()
