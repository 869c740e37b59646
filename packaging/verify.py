#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Checks a published release of intro against a commit of this repository.

With the checker's own code, before anything of the release is run or
unpacked: RELEASING.md ("How a release is checked") says what each action
proves. A name or value of the release is shown escaped. Exits with 0
when all is well, 1 on a finding, each on a line of its own, and 2 where
the check could not be made here.
"""

import argparse
import errno
import filecmp
import os
import shutil
import stat
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import archive  # noqa: E402
import buildinfo_rules  # noqa: E402
import checksums  # noqa: E402
import source  # noqa: E402

SUMS = "SHA256SUMS"


class CannotCheck(Exception):
    """Never a finding on the release."""


def same_bytes(one, other):
    return filecmp.cmp(one, other, shallow=False)


def copy_plain(directory, name, target, limit):
    """Copies the plain file name of the folder open as directory into
    target, read-only, reading it once and no more than limit bytes."""
    found = os.lstat(name, dir_fd=directory)
    if stat.S_ISLNK(found.st_mode):
        raise ValueError(f"{name!a} is a symbolic link")
    if not stat.S_ISREG(found.st_mode):
        raise ValueError(f"{name!a} is not a plain file")
    if found.st_nlink != 1:
        raise ValueError(f"{name!a} is a hard link")
    if found.st_size > limit:
        raise ValueError(f"{name!a} is {found.st_size} bytes, more than the {limit} it may be")
    descriptor = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY, dir_fd=directory)
    with os.fdopen(descriptor, "rb") as data, open(os.path.join(target, name), "xb") as out:
        if (os.fstat(descriptor).st_dev, os.fstat(descriptor).st_ino) != (found.st_dev, found.st_ino):
            raise ValueError(f"{name!a} changed while it was opened")
        copied = data.read(limit + 1)
        if len(copied) > limit:
            raise ValueError(f"{name!a} grew past the {limit} bytes it may be while it was copied")
        out.write(copied)
    os.chmod(os.path.join(target, name), 0o444)


def copy_release(folder, target):
    """Copies the release folder into target: the build information first,
    then, once nothing else is there, what it lists, each of the size it
    gives, and SHA256SUMS."""
    directory = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        names = os.listdir(directory)
        infos = [name for name in names if name.endswith(".buildinfo")]
        if len(infos) != 1:
            raise ValueError(f"{folder} holds {len(infos)} build information files, not one")
        os.makedirs(target, mode=0o700)
        copy_plain(directory, infos[0], target, buildinfo_rules.TEXT_LIMIT)
        listed = buildinfo_rules.read(os.path.join(target, infos[0]), source.identity()[0])["Checksums-Sha256"]
        limits = {SUMS: buildinfo_rules.TEXT_LIMIT, **{name: size for name, (_, size) in listed.items()}}
        unlisted = sorted(set(names) - set(limits) - set(infos))
        if unlisted:
            raise ValueError(f"{', '.join(map(ascii, unlisted))} is in the release folder, but the build "
                             "information does not list it")
        for name in sorted(set(limits) & set(names)):
            copy_plain(directory, name, target, limits[name])
    except OSError as error:
        if error.errno in (errno.ENOSPC, errno.EDQUOT):
            raise CannotCheck(f"the release cannot be copied into {target}: {error.strerror}") from None
        raise
    finally:
        os.close(directory)


def published_names(info, info_name):
    return sorted(set(info["Checksums-Sha256"]) | {info_name, SUMS})


def published_problems(directory, info, info_name, alone=False):
    """Where SHA256SUMS, the build information and the files of directory
    disagree, three ways; alone, as published, nothing else may be there."""
    found = []
    try:
        sums = checksums.read_sums(os.path.join(directory, SUMS))
    except (OSError, ValueError) as error:
        return [str(error)]
    listed = info["Checksums-Sha256"]
    names = published_names(info, info_name)
    for name in sorted(set(sums) - set(names)):
        found.append(f"SHA256SUMS lists {name}, which the build information does not")
    for name in names:
        path = os.path.join(directory, name)
        if not os.path.lexists(path):
            found.append(f"{name} is missing: the build information lists it")
            continue
        if os.path.islink(path) or not os.path.isfile(path):
            found.append(f"{name} is not a plain file")
            continue
        actual = checksums.sha256(path)
        if name in listed and listed[name] != (actual, os.path.getsize(path)):
            found.append(f"{name} is not the file the build information gives the SHA-256 and size of")
        if name == SUMS:
            continue
        if name not in sums:
            found.append(f"SHA256SUMS does not list {name}")
        elif sums[name] != actual:
            found.append(f"{name} is not the file SHA256SUMS gives the SHA-256 of")
    if alone:
        for name in sorted(set(os.listdir(directory)) - set(names)):
            found.append(f"{name!a} is in the release, but neither SHA256SUMS nor the build information lists it")
    return found


def commit_archive(repo, commit, epoch, output):
    """Makes at output, with the release's own packer, the source archive of
    commit, and returns its name."""
    with tempfile.TemporaryDirectory() as stage:
        tree = os.path.join(stage, "tree")
        source.export(repo, commit, tree)
        name, version = source.identity(tree)
        top = os.path.join(stage, source.archive_top(name, version))
        os.rename(tree, top)
        source.record(top, commit, epoch)
        archive.write(output, top, int(epoch))
    return source.archive_name(name, version)


def only_compressed_otherwise(path, tar):
    """Whether path is one gzip member of tar's bytes and nothing after it,
    read no further than that."""
    inflate = zlib.decompressobj(wbits=31)
    held = b""
    with open(path, "rb") as data:
        for chunk in iter(lambda: data.read(1 << 16), b""):
            held += inflate.decompress(chunk, len(tar) + 1 - len(held))
            if len(held) > len(tar) or inflate.unconsumed_tail or inflate.eof and inflate.unused_data:
                return False
    return inflate.eof and held == tar


def source_problems(path, repo, commit, epoch, made=None):
    """Where the source archive at path is not byte for byte the one this
    makes of commit (and keeps in made). Nothing of path is parsed: where
    the two differ only as another zlib compresses, that cannot be told."""
    file = os.path.basename(path)
    with tempfile.TemporaryDirectory() as work:
        expected = os.path.join(work, "made.tar.gz")
        name = commit_archive(repo, commit, epoch, expected)
        if made:
            os.makedirs(made)
            shutil.copyfile(expected, os.path.join(made, name))
        if same_bytes(path, expected):
            return []
        with open(expected, "rb") as ours:
            tar = zlib.decompress(ours.read(), wbits=31)
        try:
            if only_compressed_otherwise(path, tar):
                raise CannotCheck(f"{file} holds the archive of the commit {commit}, but compressed otherwise "
                                  "than this machine's zlib compresses it: the bytes cannot be compared here")
        except zlib.error:
            pass
    named = "" if name == file else f", {name}"
    return [f"{file!a} is not byte for byte the archive of the commit {commit}{named}, as made here"]


def release_problems(directory, repo, commit, made_source=None):
    """The findings on the release in directory, each check once the earlier
    ones found nothing."""
    name, version = source.identity(repo)
    infos = sorted(file for file in os.listdir(directory) if file.endswith(".buildinfo"))
    if len(infos) != 1:
        return [f"{directory} holds {len(infos)} build information files, not one"]
    info = buildinfo_rules.read(os.path.join(directory, infos[0]), name)
    found = published_problems(directory, info, infos[0], alone=True)
    if found:
        return found
    if info["Commit"] != commit:
        return [f"{infos[0]} names the commit {info['Commit']}, not {commit}, which this checks against"]
    epoch = source.commit_time(repo, commit)
    if info["Source-Date-Epoch"] != epoch:
        return [f"{infos[0]}: Source-Date-Epoch {info['Source-Date-Epoch']} is not the time of its commit, {epoch}, "
                "which a release takes"]
    archive_name = source.archive_name(name, info["Version"])
    if archive_name not in info["Checksums-Sha256"]:
        return [f"the release holds no source archive {archive_name}"]
    return source_problems(os.path.join(directory, archive_name), repo, commit, epoch, made_source)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="action", required=True)
    for action in ("release", "source"):
        command = sub.add_parser(action)
        command.add_argument("path")
        given = command.add_mutually_exclusive_group()
        given.add_argument("--commit", default="HEAD")
        if action == "release":
            command.add_argument("--made-source", help="a new folder to keep the source archive made here in")
        else:
            given.add_argument("--buildinfo", help="the build information that names the commit")
    sub.add_parser("commit").add_argument("name")
    command = sub.add_parser("copy")
    command.add_argument("path")
    command.add_argument("target")
    args = parser.parse_args()
    found = []
    try:
        if args.action == "copy":
            copy_release(args.path, args.target)
            print(f"verify.py: copied the release in {args.path} into {args.target}")
            return 0
        if args.action == "commit":
            commit = source.resolve(source.HERE, args.name)
            print("\n".join([commit, *source.addresses(source.HERE, commit)]))
            return 0
        if getattr(args, "buildinfo", None):
            args.commit = buildinfo_rules.read(args.buildinfo, source.identity()[0])["Commit"]
        commit = source.resolve(source.HERE, args.commit)
        if args.action == "release":
            found = release_problems(args.path, source.HERE, commit, args.made_source)
        else:
            found = source_problems(args.path, source.HERE, commit, source.commit_time(source.HERE, commit))
    except (CannotCheck, source.SourceError) as error:
        print(f"verify.py: cannot check here: {error}", file=sys.stderr)
        return 2
    except (ValueError, OSError) as error:
        found = [f"{args.path}: {error}" if isinstance(error, OSError) else str(error)]
    for problem in found:
        print(f"verify.py: {problem}", file=sys.stderr)
    if not found:
        if args.action == "release":
            print(f"verify.py: in {args.path}, the build information, SHA256SUMS and the files agree, and the "
                  f"source archive is byte for byte the archive of the commit {commit}; only making the release "
                  "again from it shows that the other files are what the commit makes")
        else:
            print(f"verify.py: {args.path} is byte for byte the archive of the commit {commit}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
