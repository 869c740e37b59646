#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Makes intro's packages from build trees by packing the layouts their
builds installed, as they are: it builds nothing.

  release.py deb|pack|release MANIFEST --output DIR

The targets of those names run it (cmake/PackagingTargets.cmake says what
each makes). Every time stamp is SOURCE_DATE_EPOCH where it is set, else the
commit's time, else the one an unpacked source archive records.
"""

import argparse
import os
import shutil
import sys
import time

import archive
import buildinfo
import buildinfo_rules
import checksums
import deb
import sbom
import source
from tree import Tree, fail


def release_time(source_dir, from_git):
    if "SOURCE_DATE_EPOCH" in os.environ:
        epoch, origin = os.environ["SOURCE_DATE_EPOCH"], "SOURCE_DATE_EPOCH"
    elif from_git:
        try:
            epoch, origin = source.commit_time(source_dir, "HEAD"), "the time of the last commit"
        except source.SourceError as error:
            fail(str(error))
    elif os.path.exists(os.path.join(source_dir, source.EPOCH_FILE)):
        with open(os.path.join(source_dir, source.EPOCH_FILE), encoding="utf-8") as text:
            epoch, origin = text.read(), source.EPOCH_FILE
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
    if from_git:
        changes = source.changes(native.source_dir)
        if changes:
            print("release.py: warning: the source has uncommitted changes: the source archive holds them, "
                  f"and the release is not the one its commit makes:\n{changes}")
    try:
        return source.files(native.source_dir, from_git)
    except source.SourceError as error:
        fail(f"The source archive cannot be made: {error}")


def trees_of(native):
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


def pack(args):
    native = Tree(args.manifest)
    trees = trees_of(native)
    from_git = source.in_own_git(native.source_dir)
    epoch = release_time(native.source_dir, from_git)
    os.environ["SOURCE_DATE_EPOCH"] = str(epoch)
    try:
        commit = source.commit(native.source_dir, from_git)
    except source.SourceError as error:
        fail(str(error))
    # The maintainer is the native tree's setting: the cross-built trees'
    # packages name the same one.
    deb.check_can_make(native.maintainer)

    output = args.output
    stage = os.path.join(native.build_dir, "release-stage")
    for directory in (output, stage):
        shutil.rmtree(directory, ignore_errors=True)
        os.makedirs(directory)

    for tree in trees:
        # The archive and the package hold the same executable, so one bill.
        plan = tree.plan
        bill = sbom.for_release(tree.sbom, tree.installed("archive"), epoch)
        staged = os.path.join(stage, plan["archive_top"])
        shutil.copytree(tree.archive_layout, staged)
        with open(os.path.join(staged, plan["bom"]), "w", encoding="utf-8", newline="\n") as out:
            out.write(bill)
        archive.write(os.path.join(output, plan["archive"]), staged, epoch)
        shutil.rmtree(staged)
        if plan["deb"]:
            deb.make(tree, output, epoch, native.maintainer, bill)
        for name in plan["boms"]:
            with open(os.path.join(output, name), "w", encoding="utf-8", newline="\n") as out:
                out.write(bill)
        if plan["page"]:
            shutil.copyfile(tree.page, os.path.join(output, plan["page"]))

    top = os.path.join(stage, source.archive_top(native.name, native.version))
    names = source_files(native, from_git)
    source.copy(native.source_dir, names, top)
    source.record(top, names, commit, epoch)
    archive.write(os.path.join(output, source.archive_name(native.name, native.version)), top, epoch)
    shutil.rmtree(stage)
    buildinfo.write(os.path.join(output, source.buildinfo_name(native.name, native.version)), native, commit,
                    epoch)
    print(f"release.py: packed in {output}; the release's tests check them, and `release` then writes SHA256SUMS")


def seal(args):
    native = Tree(args.manifest)
    name = source.buildinfo_name(native.name, native.version)
    path = os.path.join(args.output, name)
    if not os.path.exists(path):
        fail(f"{path} is missing: pack the release first (cmake --workflow --preset release)")
    listed = buildinfo_rules.read(path, native.name)["Checksums-Sha256"]
    found = set(os.listdir(args.output)) - {name, "SHA256SUMS"}
    for file in sorted(found | set(listed)):
        held = os.path.join(args.output, file)
        if file not in listed or not os.path.isfile(held) or \
                listed[file] != (checksums.sha256(held), os.path.getsize(held)):
            fail(f"{held} is not the file packed and tested: pack and test the release again")
    sums = checksums.sums_text(args.output)
    with open(os.path.join(args.output, "SHA256SUMS"), "w", encoding="utf-8") as out:
        out.write(sums)
    print(f"release.py: release files in {args.output}:\n{sums}", end="")


def make_deb(args):
    tree = Tree(args.manifest)
    if not tree.plan["deb"]:
        fail(f"{tree.platform} has no Debian package: its entry in cmake/platforms.cmake names no Debian architecture")
    deb.check_can_make(tree.maintainer)
    tree.require_notices("The Debian package")
    tree.check_layouts()
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    deb.make(tree, args.output, epoch, tree.maintainer, sbom.for_release(tree.sbom, tree.installed("deb"), epoch))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["deb", "pack", "release"])
    parser.add_argument("manifest")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    # The package's ar headers and the release files take their modes from it.
    os.umask(0o022)
    {"deb": make_deb, "pack": pack, "release": seal}[args.action](args)


if __name__ == "__main__":
    sys.exit(main())
