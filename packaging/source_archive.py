# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""A source archive against a commit: the checker makes the commit's
archive itself, from git's objects and with the release's own packer at
the commit's time, and compares the two byte for byte. Nothing of the
other archive is unpacked or parsed, so no two readers can read it two ways.
"""

import filecmp
import os
import tempfile
import zlib

import archive
import source


class CannotCompare(Exception):
    """Never a finding on the archive."""


def commit_archive(repo, commit, epoch, output):
    """Makes at output the source archive of commit, and returns its name."""
    with tempfile.TemporaryDirectory() as stage:
        tree = os.path.join(stage, "tree")
        names = source.export(repo, commit, tree)
        name, version = source.identity(tree)
        top = os.path.join(stage, source.archive_top(name, version))
        os.rename(tree, top)
        source.record(top, names, commit, epoch)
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
            if (len(held) > len(tar) or inflate.unconsumed_tail
                    or inflate.eof and inflate.unused_data):
                return False
    return inflate.eof and held == tar


def problems(path, repo, commit, epoch, made):
    """Where the source archive at path is not byte for byte the one this
    makes of commit at made. Where the two differ only as another zlib
    compresses, that cannot be told here."""
    file = os.path.basename(path)
    name = commit_archive(repo, commit, epoch, made)
    if filecmp.cmp(path, made, shallow=False):
        return []
    with open(made, "rb") as ours:
        tar = zlib.decompress(ours.read(), wbits=31)
    try:
        if only_compressed_otherwise(path, tar):
            raise CannotCompare(f"{file} holds the archive of the commit {commit}, but compressed "
                                "otherwise than this machine's zlib compresses it: the bytes "
                                "cannot be compared here")
    except zlib.error:
        pass
    named = "" if name == file else f", {name}"
    return [f"{file!a} is not byte for byte the archive of the commit {commit}{named}, as made "
            "here"]
