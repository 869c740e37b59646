# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Packs a directory, as its one top folder, into a .tar.gz or .zip that
depends on nothing but the files' names, contents and executable bits:
entries in sorted order, one time stamp, owner root, modes 0755 or 0644.
"""

import gzip
import os
import stat
import tarfile
import time
import zipfile


def entries(root):
    """(path in the archive, path on disk, is_dir), in byte order."""
    top = os.path.basename(os.path.normpath(root))
    found = [(top, root, True)]
    for directory, subdirs, files in os.walk(root):
        relative = os.path.relpath(directory, os.path.dirname(os.path.normpath(root)))
        for name in subdirs + files:
            path = os.path.join(directory, name)
            if os.path.islink(path):
                raise ValueError(f"{path}: symbolic links are not packed")
            found.append((os.path.join(relative, name).replace(os.sep, "/"), path, os.path.isdir(path)))
    found.sort(key=lambda entry: entry[0].encode())
    return found


def mode_of(path, is_dir):
    executable = is_dir or os.stat(path).st_mode & stat.S_IXUSR
    return 0o755 if executable else 0o644


def write_tar_gz(output, root, mtime):
    with open(output, "wb") as raw, gzip.GzipFile(
        filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=mtime
    ) as compressed, tarfile.open(fileobj=compressed, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for name, path, is_dir in entries(root):
            info = tarfile.TarInfo(name + "/" if is_dir else name)
            info.type = tarfile.DIRTYPE if is_dir else tarfile.REGTYPE
            info.mode = mode_of(path, is_dir)
            info.mtime = mtime
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            if is_dir:
                tar.addfile(info)
            else:
                with open(path, "rb") as data:
                    info.size = os.fstat(data.fileno()).st_size
                    tar.addfile(info, data)


def write_zip(output, root, mtime):
    # A zip entry keeps its time as a local date and time, with no zone:
    # written as UTC, it reads the same wherever the archive is made.
    stamp = time.gmtime(max(mtime, 315532800))[:6]  # zip times start in 1980
    with zipfile.ZipFile(output, "w") as archive:
        for name, path, is_dir in entries(root):
            info = zipfile.ZipInfo(name + "/" if is_dir else name, date_time=stamp)
            info.create_system = 3  # Unix, so that unzip restores the modes
            info.external_attr = ((stat.S_IFDIR if is_dir else stat.S_IFREG) | mode_of(path, is_dir)) << 16
            if is_dir:
                info.external_attr |= 0x10  # MS-DOS directory flag
                archive.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as data:
                    archive.writestr(info, data.read(), compresslevel=9)


def write(output, directory, mtime):
    (write_zip if output.endswith(".zip") else write_tar_gz)(output, directory, mtime)
