#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Checks a published release of intro with this checker's own code,
before anything of the release is run or unpacked.

  verify.py source ARCHIVE [--commit COMMIT]
      the source archive alone: it must be, byte for byte, the archive that
      the release makes of COMMIT, which this makes here from the commit
      (git archive, and the release's own packer, archive.py) at the
      commit's time; nothing of ARCHIVE is unpacked or parsed
  verify.py copy DIR COPY
      copies the plain files of the release folder DIR into COPY, a new
      folder only this user can write, following no symbolic link and
      refusing anything else, each file read once: the checks that follow
      read nothing but COPY
  verify.py release COPY [--commit COMMIT] [--made-source DIR]
      the release in COPY: its build information's fields, each against its
      rule; SHA256SUMS, the build information's checksums and the files
      themselves, which must agree three ways, and SHA256SUMS as sha256sum
      checks a download of some of the files; and the source archive, which
      must be byte for byte the archive of COMMIT at the release's time.
      DIR, a new folder, is where the archive made here is kept, for a
      reproduction to start from
  verify.py commit NAME
      the full id of the commit NAME names, then the e-mail addresses of
      its author and committer, a line each
  verify.py extract FILE DIR
      unpacks an archive or package whose listing holds only plain files and
      folders with safe names into DIR, which must be new: only for files
      already known to be those the commit makes

COMMIT is a commit of the git repository this script is in (a tag, such
as v1.1.0, names one), by default its HEAD. The reference is always that
repository, never the release: nothing the release holds decides what it is
checked against, and nothing of it is parsed but its build information and
SHA256SUMS, which are read within a size limit. Exits with status 0 when
all is well, 1 on a finding, each finding on a line of its own, and 2 where
the check could not be made here.
"""

import argparse
import gzip
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import archive  # noqa: E402
import buildinfo_rules  # noqa: E402
import checksums  # noqa: E402
import listing  # noqa: E402
import source  # noqa: E402

SUMS = "SHA256SUMS"


class CannotCheck(Exception):
    """A check that could not be made here: never a finding on the
    release."""


def same_bytes(one, other):
    """Whether the files one and other hold the same bytes, read as
    streams."""
    if os.path.getsize(one) != os.path.getsize(other):
        return False
    with open(one, "rb") as first, open(other, "rb") as second:
        while True:
            chunk = first.read(checksums.CHUNK)
            if chunk != second.read(checksums.CHUNK):
                return False
            if not chunk:
                return True


def open_plain(directory, name):
    """A descriptor of the plain file name in the folder whose descriptor is
    directory, opened without following a symbolic link, or ValueError
    saying what else it is."""
    found = os.lstat(name, dir_fd=directory)
    if stat.S_ISLNK(found.st_mode):
        raise ValueError(f"{name} is a symbolic link")
    if not stat.S_ISREG(found.st_mode):
        raise ValueError(f"{name} is not a plain file")
    descriptor = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY, dir_fd=directory)
    opened = os.fstat(descriptor)
    if (opened.st_dev, opened.st_ino) != (found.st_dev, found.st_ino) or not stat.S_ISREG(opened.st_mode):
        os.close(descriptor)
        raise ValueError(f"{name} changed while it was opened")
    return descriptor


def open_folder(path, below=None):
    """A descriptor of the folder path, or of path below the folder below,
    where no part of path may be a symbolic link."""
    if below is None:
        return os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    descriptor = os.open(below, os.O_RDONLY | os.O_DIRECTORY)
    for part in path.split("/"):
        try:
            inner = os.open(part, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=descriptor)
        finally:
            os.close(descriptor)
        descriptor = inner
    return descriptor


def copy_plain(folder, target, below=None):
    """Copies the plain files of folder into target, a new folder that only
    this user can write, each copy read-only. A symbolic link, or anything
    but a plain file, is refused, and so is a file larger than a release
    file may be; each is read once, as it is copied. folder may be given
    below the folder below, where none of its parts may be a symbolic
    link."""
    directory = open_folder(folder, below)
    try:
        os.makedirs(target, mode=0o700)
        for name in sorted(os.listdir(directory)):
            descriptor = open_plain(directory, name)
            with os.fdopen(descriptor, "rb") as data, \
                    open(os.path.join(target, name), "xb") as out:
                size = 0
                for chunk in iter(lambda: data.read(checksums.CHUNK), b""):
                    size += len(chunk)
                    if size > listing.LIMITS["file"]:
                        raise ValueError(f"{name} is larger than the {listing.LIMITS['file']} bytes a release "
                                         "file may be")
                    out.write(chunk)
            os.chmod(os.path.join(target, name), 0o444)
    finally:
        os.close(directory)


def published_names(info, info_name):
    """The files of the release that the build information (info, read from
    info_name) describes: those it lists, itself and SHA256SUMS."""
    return sorted(set(info["Checksums-Sha256"]) | {info_name, SUMS})


def published_problems(directory, info, info_name, alone=False):
    """Where SHA256SUMS, the build information (info, read from info_name)
    and the files of directory disagree: each file the build information
    lists must be there, with its SHA-256 and size, and SHA256SUMS must list
    exactly those and the build information, each with its SHA-256. Where
    the release is alone in directory, as published, nothing else may be
    there; a download folder may hold other files."""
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
            found.append(f"{name} is in the release, but neither SHA256SUMS nor the build information lists it")
    return found


def users_check(directory, info_name):
    """Where SHA256SUMS does not check as the README has users check a
    download of some of the files, with sha256sum -c --ignore-missing
    beside the build information alone: it must say OK of that one. Its
    words are read in the C locale, whatever the user's."""
    with tempfile.TemporaryDirectory() as download:
        for name in (SUMS, info_name):
            shutil.copyfile(os.path.join(directory, name), os.path.join(download, name))
        try:
            result = subprocess.run(["sha256sum", "-c", "--ignore-missing", SUMS], cwd=download, capture_output=True,
                                    text=True, env=dict(os.environ, LC_ALL="C"), check=False)
        except FileNotFoundError:
            raise CannotCheck("sha256sum is not installed (Debian: coreutils)") from None
    if result.returncode != 0:
        return [f"sha256sum -c --ignore-missing {SUMS} fails where some files are missing: "
                f"{(result.stdout + result.stderr).strip()}"]
    if result.stdout != f"{info_name}: OK\n":
        return [f"sha256sum -c --ignore-missing {SUMS} said {result.stdout.strip()!r} of the one file beside it"]
    return []


def commit_archive(repo, commit, epoch, output):
    """Makes at output the source archive that the release makes of commit
    at the time epoch: the commit's files with their executable bits, and
    what a source archive records of its commit and time, packed by the
    release's own packer. Returns its name, NAME-VERSION.tar.gz, as the
    commit's CMakeLists.txt gives them."""
    with tempfile.TemporaryDirectory() as stage:
        tree = os.path.join(stage, "tree")
        source.export(repo, commit, tree)
        name, version = source.identity(tree)
        top = os.path.join(stage, source.archive_top(name, version))
        os.rename(tree, top)
        source.record(top, commit, epoch)
        archive.write(output, top, int(epoch))
    return source.archive_name(name, version)


def source_problems(path, repo, commit, epoch, made=None):
    """Where the source archive at path is not, byte for byte, the one the
    release makes of commit at the time epoch, which this makes here (in the
    new folder made, where given, for a reproduction to start from, under
    its own name). Nothing of path is
    parsed: where the two differ only in their compression, which another
    zlib makes otherwise, that is no finding but a check that cannot be
    made here."""
    file = os.path.basename(path)
    with tempfile.TemporaryDirectory() as work:
        expected = os.path.join(work, "made.tar.gz")
        name = commit_archive(repo, commit, epoch, expected)
        if made:
            os.makedirs(made)
            shutil.copyfile(expected, os.path.join(made, name))
        if same_bytes(path, expected):
            return []
        named = "" if name == file else f", {name}"
        found = [f"{file} is not byte for byte the archive of the commit {commit}{named}, as made here"]
        with gzip.open(expected, "rb") as ours:
            tar = ours.read()
        try:
            with gzip.open(path, "rb") as theirs:
                if theirs.read(len(tar) + 1) == tar:
                    raise CannotCheck(f"{file} holds the archive of the commit {commit}, but compressed otherwise "
                                      "than this machine's zlib compresses it: the bytes cannot be compared here")
        except (OSError, EOFError, ValueError, gzip.zlib.error):
            pass
    return found


def release_problems(directory, repo, commit, made_source=None):
    """Every finding on the release in directory, checked against commit of
    repo, in the order the checks depend on each other: a later check runs
    only once the earlier ones found nothing."""
    name, version = source.identity(repo)
    infos = sorted(file for file in os.listdir(directory) if file.endswith(".buildinfo"))
    if len(infos) != 1:
        return [f"{directory} holds {len(infos)} build information files, not one"]
    info = buildinfo_rules.read(os.path.join(directory, infos[0]), name)
    found = published_problems(directory, info, infos[0], alone=True) or users_check(directory, infos[0])
    if found:
        return found
    if info["Commit"] != commit:
        return [f"{infos[0]} names the commit {info['Commit']}, not {commit}, which this checks against"]
    archive_name = source.archive_name(name, info["Version"])
    if archive_name not in info["Checksums-Sha256"]:
        return [f"the release holds no source archive {archive_name}"]
    return source_problems(os.path.join(directory, archive_name), repo, commit, info["Source-Date-Epoch"],
                           made_source)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="action", required=True)
    for action in ("release", "source"):
        command = sub.add_parser(action)
        command.add_argument("path")
        command.add_argument("--commit", default="HEAD")
        if action == "release":
            command.add_argument("--made-source", help="a new folder to keep the source archive made here in")
    command = sub.add_parser("commit")
    command.add_argument("name")
    for action in ("copy", "extract"):
        command = sub.add_parser(action)
        command.add_argument("path")
        command.add_argument("target")
    args = parser.parse_args()
    found = []
    try:
        if args.action == "copy":
            copy_plain(args.path, args.target)
            print(f"verify.py: copied the plain files of {args.path} into {args.target}")
            return 0
        if args.action == "extract":
            listing.extract(args.path, args.target)
            return 0
        if args.action == "commit":
            commit = source.resolve(source.HERE, args.name)
            print("\n".join([commit, *source.addresses(source.HERE, commit)]))
            return 0
        commit = source.resolve(source.HERE, args.commit)
        if args.action == "release":
            found = release_problems(args.path, source.HERE, commit, args.made_source)
        else:
            found = source_problems(args.path, source.HERE, commit, source.commit_time(source.HERE, commit))
    except (CannotCheck, source.SourceError) as error:
        print(f"verify.py: cannot check here: {error}", file=sys.stderr)
        return 2
    except (buildinfo_rules.BuildInfoError, *listing.READ_ERRORS) as error:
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
