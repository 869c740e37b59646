# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""A published release as the checker takes it: its bounded copy, where
its build information, SHA256SUMS and files disagree, and where the files
made again differ from it. A name of the release is shown escaped.
"""

import errno
import filecmp
import os
import stat

import buildinfo_rules
import checksums

SUMS = "SHA256SUMS"


class CannotCopy(Exception):
    """Never a finding on the release."""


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
    flags = os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY
    descriptor = os.open(name, flags, dir_fd=directory)
    with os.fdopen(descriptor, "rb") as data, open(os.path.join(target, name), "xb") as out:
        opened = os.fstat(descriptor)
        if (opened.st_dev, opened.st_ino) != (found.st_dev, found.st_ino):
            raise ValueError(f"{name!a} changed while it was opened")
        copied = data.read(limit + 1)
        if len(copied) > limit:
            raise ValueError(f"{name!a} grew past the {limit} bytes it may be while it was copied")
        out.write(copied)
    os.chmod(os.path.join(target, name), 0o444)


def copy_release(folder, target, project):
    """Copies the release folder into target: the build information first,
    then, once nothing else is there, what it lists, each of the size it
    gives, and SHA256SUMS; returns the build information's name and fields."""
    directory = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        names = os.listdir(directory)
        infos = [name for name in names if name.endswith(".buildinfo")]
        if len(infos) != 1:
            raise ValueError(f"{folder} holds {len(infos)} build information files, not one")
        os.makedirs(target, mode=0o700)
        copy_plain(directory, infos[0], target, buildinfo_rules.TEXT_LIMIT)
        info = buildinfo_rules.read(os.path.join(target, infos[0]), project)
        limits = {name: size for name, (_, size) in info["Checksums-Sha256"].items()}
        limits[SUMS] = buildinfo_rules.TEXT_LIMIT
        unlisted = sorted(set(names) - set(limits) - set(infos))
        if unlisted:
            raise ValueError(f"{', '.join(map(ascii, unlisted))} is in the release folder, but "
                             "the build information does not list it")
        for name in sorted(set(limits) & set(names)):
            copy_plain(directory, name, target, limits[name])
    except OSError as error:
        if error.errno in (errno.ENOSPC, errno.EDQUOT):
            raise CannotCopy(f"cannot copy the release into {target}: {error.strerror}") from None
        raise
    finally:
        os.close(directory)
    return infos[0], info


def take(top, parts, target):
    """Copies the files of the folder parts of top, whose maker can no
    longer change it, into target, a new folder, as copy_plain does, within
    a release's size."""
    folder = os.path.join(top, *parts)
    if os.path.realpath(folder) != os.path.join(os.path.realpath(top), *parts):
        raise ValueError(f"{folder} is not where it was made: a part of it is a link")
    directory = os.open(folder, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
    try:
        os.makedirs(target, mode=0o700)
        for name in os.listdir(directory):
            copy_plain(directory, name, target, buildinfo_rules.LIMITS["bytes"])
    finally:
        os.close(directory)


def names(info, info_name):
    return sorted(set(info["Checksums-Sha256"]) | {info_name, SUMS})


def problems(directory, info, info_name):
    """Where SHA256SUMS, the build information and the files of directory
    disagree, three ways."""
    found = []
    try:
        sums = checksums.read_sums(os.path.join(directory, SUMS))
    except (OSError, ValueError) as error:
        return [str(error)]
    listed = info["Checksums-Sha256"]
    for name in sorted(set(sums) - set(names(info, info_name))):
        found.append(f"SHA256SUMS lists {name}, which the build information does not")
    for name in names(info, info_name):
        path = os.path.join(directory, name)
        if not os.path.exists(path):
            found.append(f"{name} is missing: the build information lists it")
            continue
        actual = checksums.sha256(path)
        if name in listed and listed[name] != (actual, os.path.getsize(path)):
            found.append(f"{name} is not the file the build information gives the SHA-256 and "
                         "size of")
        if name == SUMS:
            continue
        if name not in sums:
            found.append(f"SHA256SUMS does not list {name}")
        elif sums[name] != actual:
            found.append(f"{name} is not the file SHA256SUMS gives the SHA-256 of")
    return found


def differences(made, published, listed):
    """Where the files listed, made again in made, differ from the
    published ones, and what was made but is not published."""
    found = []
    for file in listed:
        ours, theirs = os.path.join(made, file), os.path.join(published, file)
        if not os.path.exists(ours):
            found.append(f"{file} is published, but was not made")
        elif not filecmp.cmp(ours, theirs, shallow=False):
            found.append(f"{file} differs from the published one: diffoscope {theirs} {ours} "
                         "shows how")
    unlisted = sorted(set(os.listdir(made)) - set(listed))
    return found + [f"{file!a} was made, but is not published" for file in unlisted]
