#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Makes intro's packages from build trees, each described by its
intro-manifest.json (cmake/Manifest.cmake), by packing the layouts that
each tree's build installed and its tests ran (cmake/Layouts.cmake); it
builds nothing and refuses an executable that is not the one installed. The
targets `deb` and `release` run it; nothing else packages.

  release.py deb MANIFEST --output DIR
      the Linux tree's Debian package, NAME_VERSION_ARCH.deb
  release.py release MANIFEST --output DIR
      every release file, from the native Linux tree MANIFEST describes and
      the cross-built trees it names, each built and tested by the strict
      release preset:
        NAME-VERSION-PLATFORM.tar.gz  for each Linux tree: the executable,
                                      the man page, the documents and the
                                      bill of materials
        NAME-VERSION-PLATFORM.zip     for each Windows tree: the same, but
                                      the page, with CR LF line ends
        NAME_VERSION_ARCH.deb         for each tree with a Debian
                                      architecture: its Debian package
        NAME-VERSION-PLATFORM.cdx.json,
        NAME_VERSION_ARCH.cdx.json    beside each archive and package, the
                                      bill of materials of its executable,
                                      which both also hold (sbom.py)
        NAME-VERSION.tar.gz           the source
        NAME-VERSION.buildinfo        what packaging/reproduce.py needs to
                                      make the same files again
                                      (buildinfo.py)
        SHA256SUMS                    their checksums, for `sha256sum -c`

Every file depends only on the source: each time stamp in them is
SOURCE_DATE_EPOCH where it is set, else the time of the commit built, else,
in a source tree that is not a git work tree, the time the source archive it
came from recorded in .source-date-epoch (and its commit in .source-commit).
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import time

import archive
import buildinfo
import deb
import sbom
from tree import Tree, fail

EPOCH_FILE = ".source-date-epoch"
COMMIT_FILE = ".source-commit"


def git(source_dir, *args):
    return subprocess.run(["git", "-C", source_dir, *args], capture_output=True, check=False)


def in_own_git(source_dir):
    """Whether source_dir is the top of a git work tree: an unpacked source
    archive may sit inside some other repository."""
    if shutil.which("git") is None:
        return False
    result = git(source_dir, "rev-parse", "--show-toplevel")
    if result.returncode != 0:
        return False
    return os.path.realpath(result.stdout.decode().strip()) == os.path.realpath(source_dir)


def release_time(source_dir, from_git):
    if "SOURCE_DATE_EPOCH" in os.environ:
        epoch, origin = os.environ["SOURCE_DATE_EPOCH"], "SOURCE_DATE_EPOCH"
    elif from_git:
        result = git(source_dir, "log", "-1", "--format=%ct")
        if result.returncode != 0:
            fail(f"git log failed: {result.stderr.decode().strip()}")
        epoch, origin = result.stdout.decode(), "the time of the last commit"
    elif os.path.exists(os.path.join(source_dir, EPOCH_FILE)):
        with open(os.path.join(source_dir, EPOCH_FILE), encoding="utf-8") as text:
            epoch, origin = text.read(), EPOCH_FILE
    else:
        fail("No time to give the release files: set SOURCE_DATE_EPOCH, or release from a git work tree "
             "or an unpacked source archive")
    epoch = epoch.strip()
    if not epoch.isdigit():
        fail(f"The release time from {origin} is not a number of seconds: \"{epoch}\"")
    date = time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(int(epoch)))
    print(f"release.py: release time: {date} ({epoch}), from {origin}")
    return int(epoch)


def source_files(native, from_git):
    """The source's files, relative: those git tracks, or, outside git, every
    file of the tree but build trees and the recorded release time."""
    source_dir = native.source_dir
    if from_git:
        changes = git(source_dir, "status", "--porcelain").stdout.decode()
        if changes:
            print("release.py: warning: the source has uncommitted changes: the source archive holds them, "
                  f"and the release is not the one its commit makes:\n{changes}")
        listed = git(source_dir, "ls-files", "-z")
        if listed.returncode != 0:
            fail(f"git ls-files failed: {listed.stderr.decode().strip()}")
        return [name.decode() for name in listed.stdout.split(b"\0") if name]
    skipped = {"build", ".git", EPOCH_FILE, COMMIT_FILE, "CMakeUserPresets.json"}
    build_dir = os.path.realpath(native.build_dir)
    found = []
    for directory, subdirs, files in os.walk(source_dir):
        relative = os.path.relpath(directory, source_dir)
        if relative == ".":
            subdirs[:] = [name for name in subdirs if name not in skipped]
            files = [name for name in files if name not in skipped]
        subdirs[:] = [name for name in subdirs if os.path.realpath(os.path.join(directory, name)) != build_dir]
        found += [os.path.normpath(os.path.join(relative, name)) for name in files]
    return found


def source_commit(source_dir, from_git):
    """The commit the source is: git's, or the one a source archive records."""
    if from_git:
        return git(source_dir, "rev-parse", "HEAD").stdout.decode().strip()
    path = os.path.join(source_dir, COMMIT_FILE)
    if not os.path.exists(path):
        fail(f"The source is neither a git work tree nor an unpacked source archive: it has no {COMMIT_FILE}")
    with open(path, encoding="utf-8") as text:
        return text.read().strip()


def trees_of(native):
    """The native tree and the cross-built trees it names, or stops, saying
    what the release needs that this build does not have."""
    if native.system != "Linux" or native.cross_compiled:
        fail(f"{native.manifest}: the release is made from a native Linux build tree")
    missing = [f"the {entry['platform']} executable ({entry['missing']})" for entry in native.cross
               if entry["missing"]]
    if missing:
        fail(f"The release holds what this tree cannot make: {'; '.join(missing)}. Install what is missing and "
             "configure again")
    if not native.strict:
        fail("The release is made by the release preset, which is strict, so that nothing it needs is left out: "
             "cmake --workflow --preset release")
    trees = [native] + [Tree(entry["manifest"]) for entry in native.cross]
    for tree in trees:
        tree.require_notices("Every release file")
        tree.check_layouts()
    return trees


def release(args):
    native = Tree(args.manifest)
    trees = trees_of(native)
    from_git = in_own_git(native.source_dir)
    epoch = release_time(native.source_dir, from_git)
    os.environ["SOURCE_DATE_EPOCH"] = str(epoch)
    commit = source_commit(native.source_dir, from_git)
    for tree in trees:
        if tree.debian_arch:
            deb.check_can_make(tree)

    output = args.output
    stage = os.path.join(native.build_dir, "release-stage")
    for directory in (output, stage):
        shutil.rmtree(directory, ignore_errors=True)
        os.makedirs(directory)

    for tree in trees:
        # The archive is the layout as installed, with the bill of materials
        # of its executable beside the notices; the same document goes
        # beside the archive and the package, which hold the same executable.
        staged = os.path.join(stage, tree.archive_top)
        shutil.copytree(tree.layout("archive"), staged)
        bill = sbom.for_release(tree.sbom, os.path.join(staged, "bin", tree.executable), epoch)
        with open(os.path.join(staged, sbom.file_name(tree.name)), "w", encoding="utf-8", newline="\n") as out:
            out.write(bill)
        archive.write(os.path.join(output, tree.archive_name), staged, epoch)
        shutil.rmtree(staged)
        beside = [tree.archive_top]
        if tree.debian_arch:
            deb.make(tree, output, epoch)
            beside.append(os.path.splitext(tree.deb_name)[0])
        for name in beside:
            with open(os.path.join(output, sbom.file_name(name)), "w", encoding="utf-8", newline="\n") as out:
                out.write(bill)

    top = os.path.join(stage, f"{native.name}-{native.version}")
    for name in source_files(native, from_git):
        target = os.path.join(top, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(os.path.join(native.source_dir, name), target)
    for name, value in ((EPOCH_FILE, epoch), (COMMIT_FILE, commit)):
        with open(os.path.join(top, name), "w", encoding="utf-8") as out:
            out.write(f"{value}\n")
    archive.write(os.path.join(output, f"{native.name}-{native.version}.tar.gz"), top, epoch)
    shutil.rmtree(stage)
    buildinfo.write(os.path.join(output, f"{native.name}-{native.version}.buildinfo"), trees, commit, epoch)

    sums = ""
    for name in sorted(os.listdir(output)):
        with open(os.path.join(output, name), "rb") as data:
            sums += f"{hashlib.sha256(data.read()).hexdigest()}  {name}\n"
    with open(os.path.join(output, "SHA256SUMS"), "w", encoding="utf-8") as out:
        out.write(sums)
    print(f"release.py: release files in {output}:\n{sums}", end="")


def make_deb(args):
    tree = Tree(args.manifest)
    if tree.system != "Linux":
        fail(f"{tree.platform}: only a Linux build has a Debian package")
    deb.check_can_make(tree)
    tree.check_layouts()
    deb.make(tree, args.output, int(os.environ.get("SOURCE_DATE_EPOCH", time.time())))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["deb", "release"])
    parser.add_argument("manifest")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    # The package's ar headers, dpkg-deb's own files and the release files
    # themselves take their modes from the umask.
    os.umask(0o022)
    {"deb": make_deb, "release": release}[args.action](args)


if __name__ == "__main__":
    main()
