#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Makes a published release of intro again and compares it, byte for byte,
with what its build information (NAME-VERSION.buildinfo) says was published.

  reproduce.py BUILDINFO [--work DIR]

Run it from the source it is part of: the unpacked source archive of that
release, or a git work tree at its commit. It says first which installed
Debian packages differ from the versions the release was made with (the
files may then differ too), copies the source into DIR (a new folder beside
BUILDINFO unless given), makes the release there with the recorded time and
maintainer, by the release preset, tests included, and then compares every
file the build information lists, and the build information itself. It
exits with status 0 when all are the same, 1 when one differs.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildinfo  # noqa: E402
from tree import sha256  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def say(message):
    print(f"reproduce.py: {message}", flush=True)


def stop(message):
    sys.exit(f"reproduce.py: {message}")


def installed_version(package):
    result = subprocess.run(["dpkg-query", "--show", "--showformat=${Version}", package], capture_output=True,
                            text=True, check=False)
    return result.stdout if result.returncode == 0 and result.stdout else None


def compare_packages(recorded):
    """Says which installed packages differ from those recorded."""
    differing = 0
    for package, version in recorded.items():
        here = installed_version(package)
        if here != version:
            differing += 1
            say(f"{package} is {'not installed' if here is None else here} here; the release was made with "
                f"{version}")
    if differing:
        say(f"{differing} package(s) differ from the release's: the files they make may differ too")
    else:
        say(f"every one of the {len(recorded)} packages the release was made with is installed at its version")


def source_commit():
    """The commit this source is, and whether it has changes of its own."""
    if os.path.isdir(os.path.join(SOURCE_DIR, ".git")):
        head = subprocess.run(["git", "-C", SOURCE_DIR, "rev-parse", "HEAD"], capture_output=True, text=True,
                              check=True).stdout.strip()
        changes = subprocess.run(["git", "-C", SOURCE_DIR, "status", "--porcelain"], capture_output=True,
                                 text=True, check=True).stdout
        return head, bool(changes)
    path = os.path.join(SOURCE_DIR, ".source-commit")
    if not os.path.exists(path):
        stop(f"{SOURCE_DIR} is neither a git work tree nor an unpacked source archive")
    with open(path, encoding="utf-8") as text:
        return text.read().strip(), False


def copy_source(target, commit, epoch):
    """The source's files, as the release's source archive holds them, in
    target: git's files in a work tree, else every file but build trees."""
    if os.path.isdir(os.path.join(SOURCE_DIR, ".git")):
        listed = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z"], capture_output=True, check=True)
        names = [name.decode() for name in listed.stdout.split(b"\0") if name]
    else:
        names = []
        for directory, subdirs, files in os.walk(SOURCE_DIR):
            if directory == SOURCE_DIR:
                subdirs[:] = [name for name in subdirs if name not in ("build", ".git")]
            names += [os.path.relpath(os.path.join(directory, name), SOURCE_DIR) for name in files]
    for name in names:
        os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
        shutil.copy(os.path.join(SOURCE_DIR, name), os.path.join(target, name))
    for name, value in ((".source-date-epoch", epoch), (".source-commit", commit)):
        with open(os.path.join(target, name), "w", encoding="utf-8") as out:
            out.write(f"{value}\n")


def run(command, source, environment):
    say(" ".join(command))
    if subprocess.run(command, cwd=source, env=environment, check=False).returncode != 0:
        stop(f"failed: {' '.join(command)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("buildinfo")
    parser.add_argument("--work", help="the folder to make the release in (new)")
    args = parser.parse_args()
    info = buildinfo.read(args.buildinfo)
    name, version, commit = info["Source"], info["Version"], info["Commit"]

    compare_packages(info["Installed-Build-Depends"])
    here, changed = source_commit()
    if here != commit:
        stop(f"this source is {here}, the release was made from {commit}")
    if changed:
        stop("this source has uncommitted changes")

    work = args.work or tempfile.mkdtemp(prefix=f"{name}-{version}-reproduced.",
                                         dir=os.path.dirname(os.path.abspath(args.buildinfo)))
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, f"{name}-{version}")
    if os.path.exists(source):
        stop(f"{source} exists already: give a new --work folder")
    copy_source(source, commit, info["Source-Date-Epoch"])
    say(f"making {name} {version} ({commit}) again in {source}")
    environment = dict(os.environ, SOURCE_DATE_EPOCH=info["Source-Date-Epoch"], GIT_CEILING_DIRECTORIES=work)
    run(["cmake", "--preset", "release", f"-DINTRO_MAINTAINER={info['Maintainer']}"], source, environment)
    run(["cmake", "--workflow", "--preset", "release"], source, environment)

    made = os.path.join(source, "build", "release", "packages")
    published = os.path.dirname(os.path.abspath(args.buildinfo))
    differing = []
    expected = dict(info["Checksums-Sha256"])
    for file, checksum in sorted(expected.items()):
        path = os.path.join(made, file)
        if not os.path.exists(path) or sha256(path) != checksum:
            differing.append(file)
    rebuilt_info = os.path.join(made, os.path.basename(args.buildinfo))
    if not os.path.exists(rebuilt_info) or sha256(rebuilt_info) != sha256(args.buildinfo):
        differing.append(os.path.basename(args.buildinfo))
    for file in differing:
        say(f"{file} differs from the published one"
            + (f": diffoscope {os.path.join(published, file)} {os.path.join(made, file)} shows how"
               if os.path.exists(os.path.join(published, file)) else ""))
    if differing:
        return 1
    say(f"all {len(expected) + 1} files are the same as the published ones, byte for byte (made in {made})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
