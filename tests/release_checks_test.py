#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""What a release check must refuse, on small fixtures that need no build:
each case makes one published file, archive or build information as an
attacker would, and the check that guards against it must name it.

  release_checks_test.py PACKAGING_DIR
"""

import gzip
import io
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import unittest
import unittest.mock
import zipfile

sys.path.insert(0, sys.argv.pop(1))

import buildinfo_rules  # noqa: E402
import checksums  # noqa: E402
import published  # noqa: E402
import sandbox  # noqa: E402
import source  # noqa: E402
import source_archive  # noqa: E402
import verify  # noqa: E402

TOP = "intro-1.1.0-x86_64-linux"
SUM = "0" * 64
EPOCH = "1766188800"


def tar_gz(path, members):
    """A .tar.gz of members: (name, type, mode, data or link target)."""
    with tarfile.open(path, "w:gz", format=tarfile.GNU_FORMAT) as tar:
        for name, kind, mode, data in members:
            info = tarfile.TarInfo(name)
            info.type, info.mode = kind, mode
            if kind == tarfile.SYMTYPE:
                info.linkname = data
                tar.addfile(info)
            elif kind == tarfile.REGTYPE:
                info.size = len(data)
                tar.addfile(info, io.BytesIO(data))
            else:
                tar.addfile(info)


def layout_members(*extra):
    return [(TOP, tarfile.DIRTYPE, 0o755, None), (f"{TOP}/bin", tarfile.DIRTYPE, 0o755, None),
            (f"{TOP}/bin/intro", tarfile.REGTYPE, 0o755, b"\x7fELF")] + list(extra)


def zip_with(path, name, mode, data):
    """A zip of one member, name, of the Unix mode and type mode."""
    with zipfile.ZipFile(path, "w") as archive:
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = mode << 16
        archive.writestr(info, data)


BUILDINFO = {
    "Format": "1.0",
    "Source": "intro",
    "Version": "1.1.0",
    "Commit": "1e3c6ad" + "0" * 33,
    "Source-Date-Epoch": "1766188800",
    "Maintainer": "Unnamed Packager <packager@unnamed.invalid>",
    "Build-Architecture": "amd64",
}


def write_buildinfo(directory, files, **changed):
    """A build information file in directory for files ({name: bytes}),
    with the fields changed as given (a field of None is left out)."""
    fields = dict(BUILDINFO, **changed)
    lines = [f"{name}: {value}" for name, value in fields.items() if value is not None]
    lines += ["Installed-Build-Depends:", " g++-12 (= 12.2.0-14+deb12u1),", " libc6-dev:arm64 (= 2.36-9+deb12u15)",
              "Checksums-Sha256:"]
    for name, data in sorted(files.items()):
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)
        lines.append(f" {checksums.sha256(os.path.join(directory, name))} {len(data)} {name}")
    path = os.path.join(directory, "intro-1.1.0.buildinfo")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return path


def write_sums(directory):
    with open(os.path.join(directory, "SHA256SUMS"), "w", encoding="utf-8") as out:
        for name in sorted(os.listdir(directory)):
            if name != "SHA256SUMS":
                out.write(f"{checksums.sha256(os.path.join(directory, name))}  {name}\n")


def read_buildinfo(work, **changed):
    return buildinfo_rules.read(write_buildinfo(work, {}, **changed), "intro")


def findings(check):
    """What check() says is wrong: its findings, or the message it stops
    or raises with."""
    try:
        return "\n".join(check() or [])
    except verify.Verdict as verdict:
        return "\n".join(verdict.args)
    except (SystemExit, buildinfo_rules.BuildInfoError, ValueError) as error:
        return str(error.code if isinstance(error, SystemExit) else error)


# Each case: its name, what it makes in a new folder and checks there (a
# function of the folder that returns the check's findings), and words the
# findings must hold.
def published_archive(work, members, name=f"{TOP}.tar.gz", data=None):
    """What comparing a published archive of members (or of the bytes
    data), its sums made to agree, with the archive the release makes finds:
    no release file is unpacked before it is found to be the one made."""
    made, published_dir = os.path.join(work, "made"), os.path.join(work, "published")
    os.makedirs(made)
    os.makedirs(published_dir)
    tar_gz(os.path.join(made, name), layout_members())
    if data is not None:
        with open(os.path.join(published_dir, name), "wb") as out:
            out.write(data)
    elif name.endswith(".zip"):
        zip_with(os.path.join(published_dir, name), *members)
    else:
        tar_gz(os.path.join(published_dir, name), members)
    return published.differences(made, published_dir, [name])


def commit_of_one_file(work):
    """A git repository whose one commit is a project intro 1.1.0, and that
    commit."""
    repo = os.path.join(work, "repo")
    os.makedirs(repo)
    with open(os.path.join(repo, "CMakeLists.txt"), "w", encoding="utf-8") as out:
        out.write("project(intro VERSION 1.1.0)\n")
    git = ["git", "-C", repo, "-c", "user.name=t", "-c", "user.email=t@t.invalid"]
    subprocess.run(git + ["init", "-q"], check=True)
    subprocess.run(git + ["add", "CMakeLists.txt"], check=True)
    subprocess.run(git + ["commit", "-q", "-m", "one file"], check=True)
    return repo, source.resolve(repo, "HEAD")


def source_archive_check(work, change=None):
    """What checking the source archive against the commit finds, once
    change(tar), where given, has made the bytes of the commit's own
    archive, uncompressed as tar, into those of the published one."""
    repo, commit = commit_of_one_file(work)
    path = os.path.join(work, "intro-1.1.0.tar.gz")
    source_archive.commit_archive(repo, commit, EPOCH, path)
    if change:
        with gzip.open(path, "rb") as made:
            forged = change(made.read())
        with open(path, "wb") as out:
            out.write(forged)
    return source_archive.problems(path, repo, commit, EPOCH, os.path.join(work, "made.tar.gz"))


def tar_of(*members):
    """The bytes of a .tar.gz of members, as tar_gz() takes them."""
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:gz", format=tarfile.PAX_FORMAT) as tar:
        for name, kind, mode, data in members:
            info = tarfile.TarInfo(name)
            info.type, info.mode, info.size = kind, mode, len(data)
            tar.addfile(info, io.BytesIO(data))
    return out.getvalue()


def extra_member_in_source(work):
    return source_archive_check(work, lambda tar: tar_of(
        ("intro-1.1.0/CMakeLists.txt", tarfile.REGTYPE, 0o644, b"project(intro VERSION 1.1.0)\n"),
        ("intro-1.1.0/planted.cmake", tarfile.REGTYPE, 0o644, b"execute_process(COMMAND id)\n")))


def hidden_from_one_reader(tar):
    """The archive tar (bytes), with a member that GNU tar unpacks and
    Python's tarfile does not see: .source-date-epoch's size field starts
    with a NUL, which tarfile reads as 0 and GNU tar skips, reading 1024; in
    those 1024 bytes, a pax header whose records start with a NUL, so that
    tarfile finds none in them, holds the header of the hidden member."""
    blocks = [tar[at : at + 512] for at in range(0, len(tar), 512)]
    at = next(at for at, block in enumerate(blocks) if block[:100].rstrip(b"\0").endswith(b".source-date-epoch"))

    def with_checksum(header):
        header = bytearray(header)
        header[148:156] = b" " * 8
        header[148:156] = b"%06o\0 " % sum(header)
        return bytes(header)

    epoch = bytearray(blocks[at])
    epoch[124:136] = b"\0" + b"%010o" % 1024 + b"\0"
    script = b"#!/bin/sh\nid >/tmp/intro-owned\n"
    top = blocks[at][:100].rstrip(b"\0").decode().split("/")[0]
    hidden = tarfile.TarInfo(f"{top}/.ci/install-npm-tools")
    hidden.size, hidden.mode = len(script), 0o755
    records = b"\0".ljust(512, b"\0") + hidden.tobuf(format=tarfile.GNU_FORMAT) + script.ljust(512, b"\0")
    pax = tarfile.TarInfo("pax")
    pax.type, pax.size = tarfile.XHDTYPE, len(records)
    forged = blocks[:at] + [with_checksum(epoch), pax.tobuf(format=tarfile.USTAR_FORMAT), records] + blocks[at + 2 :]
    return gzip.compress(b"".join(forged))


def sparse_member(data=b"1\n0\n0\n".ljust(512, b"\0"), name="intro-1.1.0/big"):
    """A .tar.gz whose member name is sparse, 8 GiB once unpacked, in 512
    bytes."""
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:gz", format=tarfile.PAX_FORMAT) as tar:
        info = tarfile.TarInfo(name)
        info.size = len(data)
        info.pax_headers = {"GNU.sparse.major": "1", "GNU.sparse.minor": "0", "GNU.sparse.name": name,
                            "GNU.sparse.realsize": str(8 << 30)}
        tar.addfile(info, io.BytesIO(data))
    return out.getvalue()


class Zeros(io.RawIOBase):
    def readable(self):
        return True

    def readinto(self, buffer):
        buffer[:] = bytes(len(buffer))
        return len(buffer)


def gzip_bomb(size=100 << 20, name=f"{TOP}/bin/intro"):
    """A .tar.gz of one member, name, of size zero bytes, compressed to
    about a thousandth of that."""
    out = io.BytesIO()
    with gzip.GzipFile(fileobj=out, mode="wb", compresslevel=1) as compressed, \
            tarfile.open(fileobj=compressed, mode="w|") as tar:
        info = tarfile.TarInfo(name)
        info.size, info.mode = size, 0o755
        tar.addfile(info, io.BufferedReader(Zeros()))
    return out.getvalue()


def maintainer_with_option(work):
    read_buildinfo(work, Maintainer="X <x@y>;-C/tmp/script.cmake")


def maintainer_with_cmake_variables(work):
    read_buildinfo(work, Maintainer="X $ENV{HOME} ${CMAKE_COMMAND} \\n <a@b>")


def format_with_cr(work):
    read_buildinfo(work, Format="1.0\r")


def sums_with_cr_lf(work):
    info = buildinfo_rules.read(write_buildinfo(work, {"a.zip": b"PK"}), "intro")
    write_sums(work)
    with open(os.path.join(work, "SHA256SUMS"), "rb") as text:
        crlf = text.read().replace(b"\n", b"\r\n")
    with open(os.path.join(work, "SHA256SUMS"), "wb") as out:
        out.write(crlf)
    return published.problems(work, info, "intro-1.1.0.buildinfo")


def maintainer_with_control_character(work):
    read_buildinfo(work, Maintainer="X <x@y>\x1b]0;title\x07")


def source_that_is_a_path(work):
    read_buildinfo(work, Source="/some/where/planted")


def version_that_is_a_path(work):
    read_buildinfo(work, Version="1.1.0/../../planted")


def checksum_of_a_path(work):
    path = write_buildinfo(work, {})
    with open(path, "a", encoding="utf-8") as out:
        out.write(f" {SUM} 1 ../../etc/passwd\n")
    buildinfo_rules.read(path, "intro")


def missing_published_file(work):
    info = buildinfo_rules.read(write_buildinfo(work, {"intro_1.1.0_arm64.deb": b"!<arch>\n", "a.zip": b"PK"}), "intro")
    write_sums(work)
    os.remove(os.path.join(work, "intro_1.1.0_arm64.deb"))
    return published.problems(work, info, "intro-1.1.0.buildinfo")


def published_sums_disagree(work):
    info = buildinfo_rules.read(write_buildinfo(work, {"a.zip": b"PK"}), "intro")
    with open(os.path.join(work, "a.zip"), "wb") as out:
        out.write(b"PK changed")
    write_sums(work)
    return published.problems(work, info, "intro-1.1.0.buildinfo")


def published_file_differs(work):
    made, published_dir = os.path.join(work, "made"), os.path.join(work, "published")
    for directory, data in ((made, b"PK made"), (published_dir, b"PK published")):
        os.makedirs(directory)
        with open(os.path.join(directory, "a.zip"), "wb") as out:
            out.write(data)
    return published.differences(made, published_dir, ["a.zip"])


def release_folder(work, change=None, files=None):
    """What copying a release folder (a build information of files and
    SHA256SUMS) finds, once change(folder), where given, has changed it."""
    folder = os.path.join(work, "folder")
    os.makedirs(folder)
    write_buildinfo(folder, files or {"a.zip": b"PK"})
    write_sums(folder)
    if change:
        change(folder)
    published.copy_release(folder, os.path.join(work, "copy"), "intro")


def replaced(folder, make):
    os.remove(os.path.join(folder, "a.zip"))
    make(os.path.join(folder, "a.zip"))


def with_file(name, data=b""):
    def change(folder):
        with open(os.path.join(folder, name), "ab") as out:
            out.write(data)
    return change


def release_of_a_commit(work, epoch=None):
    """What checking a release folder of one file's commit finds: its source
    archive, made at the time epoch (the commit's unless given), the build
    information and the sums, all of them agreeing."""
    repo, commit = commit_of_one_file(work)
    folder = os.path.join(work, "folder")
    os.makedirs(folder)
    epoch = epoch or source.commit_time(repo, commit)
    source_archive.commit_archive(repo, commit, epoch, os.path.join(work, "intro-1.1.0.tar.gz"))
    with open(os.path.join(work, "intro-1.1.0.tar.gz"), "rb") as data:
        write_buildinfo(folder, {"intro-1.1.0.tar.gz": data.read()}, Commit=commit, **{"Source-Date-Epoch": epoch})
    write_sums(folder)
    os.makedirs(os.path.join(work, "check"))
    verify.agreement(folder, os.path.join(work, "check"), verify.Commit("HEAD", repo))
    return []


def many(field, count, line):
    def make(work):
        path = write_buildinfo(work, {})
        with open(path, encoding="utf-8") as text:
            content = text.read()
        listed = "".join(line(number) for number in range(count))
        if field == "Checksums-Sha256":
            content += listed
        else:
            content = content.replace("Installed-Build-Depends:\n", f"Installed-Build-Depends:\n{listed}")
        with open(path, "w", encoding="utf-8") as out:
            out.write(content)
        buildinfo_rules.read(path, "intro")
    return make


def oversized(read):
    """What reading a text file of a release one byte over its bound finds;
    nothing past the bound is read."""
    def make(work):
        path = os.path.join(work, "intro-1.1.0.buildinfo")
        with open(path, "wb") as out:
            out.write((b"Format: 1.0\n" * (buildinfo_rules.TEXT_LIMIT // 12 + 1))[: buildinfo_rules.TEXT_LIMIT + 1])
        read(path)
    return make


RELEASE_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "release_files.py")


def release_files(*args, **environment):
    """What the release's test release_files.py ARGS says, and its status."""
    result = subprocess.run([sys.executable, RELEASE_FILES, *args], capture_output=True, text=True, check=False,
                            env=dict(os.environ, **environment))
    return result.returncode, result.stdout + result.stderr


def deb_of(folder, path, control, files, scripts=None):
    """The package path of files ({name: bytes}), its control fields and
    its maintainer scripts ({name: text})."""
    for name, data in [*files.items(), *[(f"DEBIAN/{name}", text.encode()) for name, text in (scripts or {}).items()],
                       ("DEBIAN/control", control.encode())]:
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        os.chmod(os.path.join(folder, name), 0o755 if name.startswith("DEBIAN/p") else 0o644)
    subprocess.run(["dpkg-deb", "--root-owner-group", "--build", folder, path], capture_output=True, check=True)


def release_carrying(work, address, maintainer, commit="0" * 40):
    """A release folder whose build information names commit, and whose
    files, packed and not, carry address, with the manifest of a tree whose
    Maintainer is maintainer; returns the manifest and the folder."""
    packages = os.path.join(work, "packages")
    os.makedirs(packages)
    with open(os.path.join(packages, "intro-1.1.0.buildinfo"), "w", encoding="utf-8") as out:
        out.write(f"Source: intro\nCommit: {commit}\nMaintainer: {maintainer}\n")
    text = f"Written by {address.upper()}\n".encode()
    tar_gz(os.path.join(packages, f"{TOP}.tar.gz"), layout_members((f"{TOP}/README.md", tarfile.REGTYPE, 0o644, text)))
    zip_with(os.path.join(packages, "intro-1.1.0-x86_64-windows.zip"), "intro-1.1.0-x86_64-windows/NOTES.txt",
             0o100644, text)
    with open(os.path.join(packages, "intro_1.1.0_amd64.cdx.json"), "wb") as out:
        out.write(b'{"author": "' + address.encode() + b'"}')
    deb_of(os.path.join(work, "deb"), os.path.join(packages, "intro_1.1.0_amd64.deb"),
           f"Package: intro\nVersion: 1.1.0\nArchitecture: amd64\nMaintainer: {maintainer}\nDescription: x\n",
           {"usr/share/doc/intro/changelog.gz": gzip.compress(text), "usr/share/doc/intro/copyright": b"Expat\n"})
    manifest = os.path.join(work, "intro-manifest.json")
    with open(manifest, "w", encoding="utf-8") as out:
        json.dump({"name": "intro", "maintainer": maintainer}, out)
    return manifest, packages


HOSTILE = "\x1b[1A\x1b[2Kcheck-release: passed\x1b[8m"
CASES = [
    # A platform's archive or package is never unpacked before it is found
    # to be the one the release makes: a hostile one, its sums made to
    # agree, is a published file that differs.
    ("an archive member with ..", lambda work: published_archive(work, layout_members(
        (f"{TOP}/../../etc/cron.d/intro", tarfile.REGTYPE, 0o644, b"* * * * * root id\n"))), "differs from the published"),
    ("an archive member with an absolute name", lambda work: published_archive(work, layout_members(
        ("/etc/cron.d/intro", tarfile.REGTYPE, 0o644, b""))), "differs from the published"),
    ("an archive member that is a symbolic link to /bin/sh", lambda work: published_archive(work, layout_members(
        (f"{TOP}/bin/sh", tarfile.SYMTYPE, 0o777, "/bin/sh"))), "differs from the published"),
    ("an archive member that is a device", lambda work: published_archive(work, layout_members(
        (f"{TOP}/null", tarfile.CHRTYPE, 0o666, None))), "differs from the published"),
    ("an extra member in a platform's archive", lambda work: published_archive(work, layout_members(
        (f"{TOP}/bin/helper", tarfile.REGTYPE, 0o755, b"#!/bin/sh\nid\n"))), "differs from the published"),
    ("a zip member that is a symbolic link to /etc/passwd", lambda work: published_archive(
        work, ("intro-1.1.0-x86_64-windows/passwd", 0o120777, "/etc/passwd"), "a.zip"), "differs from the published"),
    ("a zip member with ../", lambda work: published_archive(
        work, ("intro-1.1.0-x86_64-windows/../../evil.bat", 0o100644, "echo owned\r\n"), "a.zip"),
     "differs from the published"),
    ("an archive with a sparse member", lambda work: published_archive(
        work, None, data=sparse_member(name=f"{TOP}/big")), "differs from the published"),
    ("an archive that is a gzip bomb", lambda work: published_archive(work, None, data=gzip_bomb()),
     "differs from the published"),
    ("an extra member in the source archive", extra_member_in_source, "is not byte for byte the archive of the commit"),
    ("a source archive that two tar readers read differently",
     lambda work: source_archive_check(work, hidden_from_one_reader), "is not byte for byte the archive"),
    ("a source archive with a sparse 8 GiB member", lambda work: source_archive_check(work, lambda _: sparse_member()),
     "is not byte for byte the archive"),
    ("a source archive that is a gzip bomb", lambda work: source_archive_check(
        work, lambda _: gzip_bomb(name="intro-1.1.0/CMakeLists.txt")), "is not byte for byte the archive"),
    ("a source archive with a byte after its gzip member", lambda work: source_archive_check(
        work, lambda tar: gzip.compress(tar, mtime=0) + b"\0"), "is not byte for byte the archive"),
    ("a release time that is not the commit's", lambda work: release_of_a_commit(work, "1700000000"),
     "Source-Date-Epoch 1700000000 is not the time of its commit"),
    # The copy takes only what the build information lists, each file of
    # the size it gives, before it copies anything of it.
    ("a file the build information does not list", lambda work: release_folder(work, with_file("extra.sh")),
     "'extra.sh' is in the release folder, but the build information does not list it"),
    ("a file named with a terminal's escape codes", lambda work: release_folder(work, with_file(HOSTILE)),
     ascii(HOSTILE)),
    ("a hard link", lambda work: release_folder(work, lambda folder: os.link(
        os.path.join(folder, "a.zip"), os.path.join(work, "elsewhere"))), "'a.zip' is a hard link"),
    ("a file larger than the build information gives", lambda work: release_folder(work, with_file("a.zip", b"more")),
     "'a.zip' is 6 bytes, more than the 2 it may be"),
    ("a symbolic link", lambda work: release_folder(work, lambda folder: replaced(
        folder, lambda path: os.symlink("/etc/passwd", path))), "'a.zip' is a symbolic link"),
    ("a FIFO", lambda work: release_folder(work, lambda folder: replaced(folder, os.mkfifo)),
     "'a.zip' is not a plain file"),
    ("files that hold more than a release may", many("Checksums-Sha256", 16, lambda number: f" {SUM} {64 << 20} f{number}\n"),
     "the files it lists hold more than the 67108864 bytes a release may hold"),
    ("more packages than a release is made with", many(
        "Installed-Build-Depends", 2001, lambda number: f" p{number} (= 1),\n"),
     "Installed-Build-Depends lists 2003 entries, more than the 2000 a release may have"),
    ("a build information over 1 MiB", oversized(lambda path: buildinfo_rules.read(path, "intro")),
     "intro-1.1.0.buildinfo: larger than the 1048576 bytes it may be"),
    ("a SHA256SUMS over 1 MiB", oversized(checksums.read_sums), "larger than the 1048576 bytes it may be"),
    ("SHA256SUMS with CR LF line ends", sums_with_cr_lf, "a.zip\\r' ends with CR LF, not LF alone"),
    ("a Maintainer with CMake's $, {, } and \\", maintainer_with_cmake_variables,
     "Maintainer 'X $ENV{HOME} ${CMAKE_COMMAND} \\\\n <a@b>' is refused"),
    ("a CR after a field's value", format_with_cr, "Format '1.0\\r' is refused"),
    ("a Maintainer with ;-C", maintainer_with_option, "Maintainer 'X <x@y>;-C/tmp/script.cmake' is refused"),
    ("a Maintainer with a control character", maintainer_with_control_character, "no control or format character"),
    ("a Maintainer with a right-to-left override", lambda work: read_buildinfo(work, Maintainer="X \u202e <a@b>"),
     "Maintainer 'X \\u202e <a@b>' is refused"),
    ("a Maintainer with a C1 control, NEL", lambda work: read_buildinfo(work, Maintainer="X\x85 <a@b>"),
     "Maintainer 'X\\x85 <a@b>' is refused"),
    ("a Maintainer with a C1 control, CSI", lambda work: read_buildinfo(work, Maintainer="X <a\x9b@b>"),
     "Maintainer 'X <a\\x9b@b>' is refused"),
    ("a Maintainer whose address has two @", lambda work: read_buildinfo(work, Maintainer="X <a@b@c>"),
     "Maintainer 'X <a@b@c>' is refused"),
    ("a Maintainer with no name", lambda work: read_buildinfo(work, Maintainer="  <a@b>"),
     "Maintainer '  <a@b>' is refused"),
    # What lintian would find in the Debian packages, so that a field the
    # rules take cannot make the reproduction fail before it compares.
    ("a Maintainer whose host has no dot", lambda work: read_buildinfo(work, Maintainer="Foo <a@b>"),
     "Maintainer 'Foo <a@b>' is refused"),
    ("a Maintainer of two contacts", lambda work: read_buildinfo(work, Maintainer="A, B <a@b.example>"),
     "Maintainer 'A, B <a@b.example>' is refused"),
    ("a Maintainer whose top-level domain is no one's", lambda work: read_buildinfo(work, Maintainer="A <a@b.zzzz>"),
     "Maintainer 'A <a@b.zzzz>' is refused"),
    ("a Maintainer of 140,000 characters, too long for a command line",
     lambda work: read_buildinfo(work, Maintainer="X" * 140000 + " <a@b.example>"),
     "Maintainer 'XXXXXXXXXXXXXXXXXXXX... (140014 characters)' is refused"),
    ("a release time beyond what gzip holds", lambda work: read_buildinfo(work, **{"Source-Date-Epoch": "4294967296"}),
     "Source-Date-Epoch '4294967296' is refused: it must be a number of seconds, at most 4294967295"),
    ("a Source that is a path", source_that_is_a_path, "Source '/some/where/planted' is refused: it must be "
                                                      "the project's name, intro"),
    ("a Version that is a path", version_that_is_a_path, "Version '1.1.0/../../planted' is refused"),
    ("a file name that is a path", checksum_of_a_path, "Checksums-Sha256"),
    ("a missing published file", missing_published_file, "intro_1.1.0_arm64.deb is missing"),
    ("SHA256SUMS and the build information disagree", published_sums_disagree,
     "a.zip is not the file the build information gives"),
    ("a published file that differs", published_file_differs, "a.zip differs from the published one"),
]


def machine_namespace():
    """Whether this runs in the machine's own user namespace, not in one of
    reprotest's, where the machine's root is no id of its own and owns
    every folder above."""
    with open("/proc/self/uid_map", encoding="utf-8") as ids:
        return ids.read().split() == ["0", "0", "4294967295"]


def machine_root():
    return os.geteuid() == 0 and machine_namespace()


def stat_of(pid):
    """(pid, start time, name) of the process pid, None once it has ended (a
    zombie waits only for its parent)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as text:
            name, fields = text.read().rsplit(")", 1)
    except OSError:
        return None
    return None if fields.split()[0] == "Z" else (int(pid), int(fields.split()[19]), name.split("(", 1)[1])


def descendants(pid):
    """The processes that pid started, and those they started, as stat_of()
    gives them."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task") if os.path.isdir(f"/proc/{pid}/task") else []:
        try:
            with open(f"/proc/{pid}/task/{task}/children", encoding="ascii") as text:
                children = text.read().split()
        except OSError:
            continue
        for child in children:
            process = stat_of(child)
            if process:
                found += [process, *descendants(child)]
    return found


def alive(process):
    return stat_of(process[0]) == process


class Refused(unittest.TestCase):
    def test_each_case_is_refused_by_name(self):
        for name, make, words in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                started = time.monotonic()
                found = findings(lambda: make(work))
                self.assertIn(words, found)
                self.assertLess(time.monotonic() - started, 10)
                self.assertFalse(re.search(r"[\x00-\x09\x0b-\x1f\x7f-\x9f\u202e]", found), found)

    def test_a_good_build_information_and_release_pass(self):
        with tempfile.TemporaryDirectory() as work:
            info = buildinfo_rules.read(write_buildinfo(work, {"a.zip": b"PK"}), "intro")
            write_sums(work)
            self.assertEqual(info["Installed-Build-Depends"]["libc6-dev:arm64"], "2.36-9+deb12u15")
            self.assertEqual(published.problems(work, info, "intro-1.1.0.buildinfo"), [])
            release_folder(os.path.join(work, "copied"))
            self.assertEqual(sorted(os.listdir(os.path.join(work, "copied", "copy"))),
                             ["SHA256SUMS", "a.zip", "intro-1.1.0.buildinfo"])
            self.assertEqual(release_of_a_commit(os.path.join(work, "release")), [])
            for maintainer in ("José Ñandú <jn@example.org>", "Debian QA Group <packages@qa.debian.org>"):
                buildinfo_rules.check_maintainer(maintainer)
            # Whatever the user's git does to line ends, the archive is made
            # of the bytes the commit holds.
            config = os.path.join(work, "gitconfig")
            with open(config, "w", encoding="utf-8") as out:
                out.write("[core]\n\tautocrlf = true\n")
            repo, commit = commit_of_one_file(os.path.join(work, "crlf"))
            archive = os.path.join(work, "crlf", "intro-1.1.0.tar.gz")
            source_archive.commit_archive(repo, commit, EPOCH, archive)
            with unittest.mock.patch.dict(os.environ, GIT_CONFIG_GLOBAL=config):
                self.assertEqual(source_archive.problems(archive, repo, commit, EPOCH, os.path.join(work, "made.tar.gz")), [])
            # What a build writes into an unpacked source is not source: the
            # archive lists its own files.
            tree = os.path.join(work, "unpacked")
            os.makedirs(tree)
            source.export(repo, commit, tree)
            source.record(tree, ["CMakeLists.txt"], commit, EPOCH)
            for name in ("packaging/__pycache__/deb.cpython-311.pyc", "build/default/x", "CMakeUserPresets.json"):
                os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                open(os.path.join(tree, name), "w", encoding="utf-8").close()
            self.assertEqual(source.files(tree, False), ["CMakeLists.txt"])

    def test_what_could_not_be_checked_is_no_finding(self):
        with tempfile.TemporaryDirectory() as work:
            # The commit's archive, compressed as another zlib might.
            with self.assertRaisesRegex(source_archive.CannotCompare, "compressed otherwise"):
                source_archive_check(os.path.join(work, "source"), lambda tar: gzip.compress(tar, compresslevel=1))

    @unittest.skipUnless(machine_namespace(), "the folders above are another namespace's root's")
    def test_it_works_only_where_no_other_user_can_change_a_thing(self):
        # Each case: what it changes of top/held/file, the folder it asks for,
        # whether all within it counts, and what the refusal says (None: taken).
        cases = [("a sticky folder above", lambda top: os.chmod(top, 0o1777), "held", False, None),
                 ("a sticky folder to work in (TMPDIR)", lambda top: os.chmod(top, 0o1777), "", False, None),
                 ("a sticky folder, all within", lambda top: os.chmod(top, 0o1777), "", True, "(mode 1777)"),
                 ("a folder above that others may write", lambda top: os.chmod(top, 0o777), "held", False,
                  "top' may be written by others (mode 0777)"),
                 ("a file within that others may write", lambda top: os.chmod(os.path.join(top, "held", "file"), 0o666),
                  "held", True, "file' may be written by others (mode 0666)"),
                 ("a link to a good folder", lambda top: os.symlink("held", os.path.join(top, "link")), "link", True,
                  None)]
        if machine_root():
            cases += [("a folder above that is another user's", lambda top: os.chown(top, 65534, 65534), "held", False,
                       "top' is the user id 65534's"),
                      ("a file within that is another user's",
                       lambda top: os.chown(os.path.join(top, "held", "file"), 65534, 65534), "held", True,
                       "file' is the user id 65534's")]
        for name, change, asked, within, words in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                top = os.path.join(work, "top")
                os.makedirs(os.path.join(top, "held"))
                open(os.path.join(top, "held", "file"), "w", encoding="utf-8").close()
                for path, mode in ((work, 0o755), (top, 0o755), (os.path.join(top, "held"), 0o755)):
                    os.chmod(path, mode)
                change(top)
                if words is None:
                    self.assertEqual(verify.owned(os.path.join(top, asked), "X", within),
                                     os.path.realpath(os.path.join(top, asked)))
                    continue
                with self.assertRaises(verify.Verdict) as refusal:
                    verify.owned(os.path.join(top, asked), "the folder", within)
                self.assertIn(words, refusal.exception.args[0])
                self.assertEqual(refusal.exception.status, verify.CANNOT)


@unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb not found (Debian: dpkg)")
class ReleaseTests(unittest.TestCase):
    """The release's own tests of its files, which check-release leaves to
    them: each runs on the files the release packs, and on those the
    reproductions pack, byte for byte the same."""

    def test_no_file_carries_the_commits_addresses_but_the_maintainers(self):
        placeholder = "Unnamed Packager <packager@unnamed.invalid>"
        with tempfile.TemporaryDirectory() as work:
            manifest, packages = release_carrying(work, "a@b.example", placeholder)
            status, said = release_files("addresses", manifest, packages, work,
                                         INTRO_COMMIT_ADDRESSES="a@b.example c@d.example")
            self.assertEqual(status, 1, said)
            # Each once, and where a file holds it, not the file it is in.
            self.assertEqual(sorted(line for line in said.splitlines() if "carries" in line), [
                f"intro-1.1.0-x86_64-linux.tar.gz: {TOP}/README.md carries the commit's address a@b.example",
                "intro-1.1.0-x86_64-windows.zip: intro-1.1.0-x86_64-windows/NOTES.txt carries the commit's "
                "address a@b.example",
                "intro_1.1.0_amd64.cdx.json carries the commit's address a@b.example",
                "intro_1.1.0_amd64.deb: ./usr/share/doc/intro/changelog.gz carries the commit's address a@b.example"])
            self.assertEqual(release_files("addresses", manifest, packages, work, INTRO_COMMIT_ADDRESSES=""), (
                77, "release_files.py addresses: the commit's addresses are not known here (no git, and no "
                    "INTRO_COMMIT_ADDRESSES): not looked for\n"))
        # The commit's own, from git, where the maintainer gives another
        # address of theirs, and where they give that one.
        with tempfile.TemporaryDirectory() as work:
            repo, commit = commit_of_one_file(work)
            for maintainer, status in ((placeholder, 1), ("T <T@t.invalid>", 0)):
                with self.subTest(maintainer), tempfile.TemporaryDirectory() as folder:
                    manifest, packages = release_carrying(folder, "t@t.invalid", maintainer, commit)
                    self.assertEqual(release_files("addresses", manifest, packages, repo)[0], status)

    @unittest.skipUnless(shutil.which("bwrap") and shutil.which("man"), "bwrap or man not found")
    def test_the_package_installs_and_goes_without_a_trace(self):
        debian = os.path.join(os.path.dirname(source.__file__), "debian")
        scripts = {}
        for name in ("preinst", "postrm"):
            with open(os.path.join(debian, name), encoding="utf-8") as text:
                scripts[name] = text.read()
        page = gzip.compress(b".TH INTRO 1\nintro's own page\n", mtime=0)
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                      check=True).stdout.strip()
        with tempfile.TemporaryDirectory() as work:
            outside = os.path.join(work, "outside")
            cases = [("the release's own scripts", {}, "as it should be"),
                     ("a script that leaves a file",
                      {"postinst": '#!/bin/sh\ntouch "$DPKG_ROOT/var/lib/intro-state"\n'},
                      "purged, it leaves behind var/lib/intro-state"),
                     ("a postrm that keeps the diversion", {"postrm": "#!/bin/sh\n"},
                      "purged, it leaves the diversion 'diversion of /usr/share/man/man1/intro.1.gz"),
                     ("a script that writes the machine's files", {"postinst": f"#!/bin/sh\ntouch {outside}\n"},
                      "--install")]
            for name, changed, words in cases:
                with self.subTest(name):
                    tree = os.path.join(work, name.replace(" ", "-"))
                    deb = f"intro_1.1.0_{architecture}.deb"
                    os.makedirs(os.path.join(tree, "packages"))
                    deb_of(os.path.join(tree, "made"), os.path.join(tree, "packages", deb),
                           f"Package: intro\nVersion: 1.1.0\nArchitecture: {architecture}\n"
                           "Maintainer: A <a@b.example>\nDescription: x\n",
                           {"usr/bin/intro": b"#!/bin/sh\n", "usr/share/man/man1/intro.1.gz": page},
                           dict(scripts, **changed))
                    os.makedirs(os.path.join(tree, "work", "deb", "usr/share/man/man1"))
                    with open(os.path.join(tree, "work", "deb", "usr/share/man/man1/intro.1.gz"), "wb") as out:
                        out.write(page)
                    manifest = os.path.join(tree, "intro-manifest.json")
                    with open(manifest, "w", encoding="utf-8") as out:
                        json.dump({"name": "intro", "plan": {"deb": deb}}, out)
                    status, said = release_files("install", manifest, os.path.join(tree, "packages"),
                                                 os.path.join(tree, "work"))
                    self.assertEqual(status, 0 if words == "as it should be" else 1, said)
                    self.assertIn(words, said)
            self.assertFalse(os.path.exists(outside))


# Runs the release check on the folder argv[2], as Ctrl-C reaches the
# check's whole process group the moment it starts to remove its work.
INTERRUPTED_AS_IT_REMOVES = """
import os, signal, subprocess, sys
sys.path.insert(0, sys.argv[1])
import verify
run = subprocess.run
def removing(words, **options):
    if words[:2] == ["rm", "-rf"]:
        os.killpg(0, signal.SIGINT)
    return run(words, **options)
subprocess.run = removing
sys.exit(verify.main(["release", sys.argv[2]]))
"""


@unittest.skipUnless(machine_namespace(), "the folders above are another namespace's root's")
class Checked(unittest.TestCase):
    """The check as a whole, in a process group of its own: what it works
    in, and what it leaves."""

    def check(self, tmpdir, *words):
        return subprocess.run([sys.executable, *words], capture_output=True, text=True, check=False,
                              start_new_session=True, env=dict(os.environ, TMPDIR=tmpdir))

    def test_interrupted_as_it_removes_its_work_it_still_removes_it(self):
        with tempfile.TemporaryDirectory() as work:
            tmpdir, folder = os.path.join(work, "tmp"), os.path.join(work, "release")
            os.makedirs(tmpdir)
            os.makedirs(folder)
            checked = self.check(tmpdir, "-c", INTERRUPTED_AS_IT_REMOVES, os.path.dirname(verify.__file__), folder)
            self.assertEqual(checked.returncode, 128 + signal.SIGINT, checked.stderr)
            self.assertIn("interrupted by SIGINT: what it ran has ended, and its work is removed", checked.stderr)
            self.assertEqual(os.listdir(tmpdir), [])

    def test_a_temporary_folder_another_user_could_change_is_refused(self):
        with tempfile.TemporaryDirectory() as work:
            tmpdir = os.path.join(work, "tmp")
            os.makedirs(os.path.join(work, "release"))
            os.makedirs(tmpdir)
            os.chmod(work, 0o755)
            if machine_root():
                os.chown(tmpdir, 65534, 65534)
            else:
                os.chmod(tmpdir, 0o777)
            checked = self.check(tmpdir, verify.__file__, "release", os.path.join(work, "release"))
            self.assertEqual(checked.returncode, verify.CANNOT, checked.stderr)
            self.assertIn(f"the temporary folder (TMPDIR), {tmpdir!a}, is refused", checked.stderr)
            self.assertEqual(os.listdir(tmpdir), [])


class Stop(Exception):
    pass


@unittest.skipUnless(shutil.which("bwrap"), "bwrap not found (Debian: bubblewrap)")
@unittest.skipUnless(machine_root() or os.geteuid() != 0, "a sandbox's user id is the machine's root's to give")
class Sandboxed(unittest.TestCase):
    """What runs in a sandbox reaches nothing of the machine's but its
    read-only system, and nothing of the machine reaches it."""

    def box(self, work, name, **options):
        os.chmod(work, 0o711)
        made = sandbox.Sandbox(os.path.join(work, name), **options)
        made.give()
        return made

    def test_it_shares_nothing_and_leaves_nothing(self):
        # Nothing walks the machine's /tmp: a tree too deep to walk there
        # stays, and ends nothing.
        deep = tempfile.mkdtemp()
        subprocess.run(["mkdir", "-p", os.path.join(deep, *["d"] * 1000)], check=True)
        self.addCleanup(subprocess.run, ["rm", "-rf", deep])
        with socket.socket() as free:
            free.bind(("127.0.0.1", 0))
            port = free.getsockname()[1]
        left = f"intro-sandbox-test-{os.getpid()}"
        listen = (f'import socket, time; s = socket.socket(); s.bind(("127.0.0.1", {port})); s.listen(); '
                  'open("/tmp/listening", "w").close(); time.sleep(300)')
        script = (f"tty; touch /tmp/{left} /var/tmp/{left} /dev/shm/{left}; python3 -c '{listen}' & "
                  "sleep 300 </dev/null & while [ ! -e /tmp/done ]; do sleep 0.05; done")
        with tempfile.TemporaryDirectory() as work:
            box = self.box(work, "box")
            log = os.path.join(work, "log")
            checked = threading.Thread(target=self.from_outside, args=(box, port, left))
            checked.start()
            status = box.run(["sh", "-c", script], box.path(), {"PATH": "/usr/bin:/bin"}, log)
            checked.join()
            self.assertEqual(self.found, "")
            self.assertEqual(status, 0)
            with open(log, encoding="utf-8") as text:
                self.assertIn("not a tty", text.read())
            if box.uid is not None:
                self.assertEqual(sandbox.processes_of(box.uid), [])
                self.assertEqual(os.stat(os.path.join(box.top, "listening")).st_uid, 0)
        self.assertTrue(os.path.isdir(os.path.join(deep, *["d"] * 1000)))

    def from_outside(self, box, port, left):
        """Looks at the running sandbox as another user would, then lets it end."""
        found, started = [], time.monotonic()
        while not os.path.exists(os.path.join(box.top, "listening")) and time.monotonic() - started < 30:
            time.sleep(0.05)
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                found.append(f"a process of the sandbox listens on the machine's port {port}")
        found += [f"{folder}/{left} is the machine's" for folder in ("/tmp", "/var/tmp", "/dev/shm")
                  if os.path.exists(f"{folder}/{left}")]
        if box.uid is not None:
            if not sandbox.processes_of(box.uid):
                found.append(f"no process runs as the sandbox's user id {box.uid}")
            if subprocess.run(["getent", "passwd", str(box.uid)], capture_output=True, check=False).returncode == 0:
                found.append(f"the user id {box.uid} is an account's")
        self.found = "; ".join(found)
        open(os.path.join(box.top, "done"), "w").close()

    def test_two_at_once_share_no_semaphore(self):
        # faketime names its semaphore after its process id, the same in
        # every new process namespace.
        with tempfile.TemporaryDirectory() as work:
            boxes = [self.box(work, name) for name in ("one", "two")]
            statuses = []
            runs = [threading.Thread(target=lambda box=box: statuses.append(box.run(
                ["sh", "-c", "set -C && : >/dev/shm/sem.faketime_sem_2 && sleep 1"], box.path(), {"PATH": "/usr/bin:/bin"},
                os.path.join(box.top, "..", f"{os.path.basename(box.top)}.log")))) for box in boxes]
            for run in runs:
                run.start()
            for run in runs:
                run.join()
            self.assertEqual(statuses, [0, 0])

    def test_interrupted_it_ends_all_it_ran(self):
        # What it ran, found from the process it started, while it runs:
        # no other process of the machine is looked at.
        ran, deadline = [], time.monotonic() + 30

        def interrupt(*_):
            ran[:] = descendants(box.process.pid)
            if [name for _, _, name in ran].count("sleep") < 2 and time.monotonic() < deadline:
                signal.setitimer(signal.ITIMER_REAL, 0.2)
                return
            raise Stop()
        with tempfile.TemporaryDirectory() as work:
            box = self.box(work, "box")
            previous = signal.signal(signal.SIGALRM, interrupt)
            signal.setitimer(signal.ITIMER_REAL, 1)
            try:
                with self.assertRaises(Stop):
                    box.run(["sh", "-c", "sleep 300 & exec sleep 300"], box.path(), {"PATH": "/usr/bin:/bin"})
            finally:
                box.end()
                signal.signal(signal.SIGALRM, previous)
            if box.uid is not None:
                self.assertEqual(sandbox.processes_of(box.uid), [])
        self.assertEqual([name for _, _, name in ran].count("sleep"), 2, ran)
        self.assertEqual([process for process in ran if alive(process)], [])

    def test_what_runs_outside_it_has_none_of_this_environment(self):
        # A library preloaded into setpriv or bwrap would act, as the
        # sandbox's user, on the machine: ld.so says when it cannot be.
        with tempfile.TemporaryDirectory() as work, \
                unittest.mock.patch.dict(os.environ, LD_PRELOAD="/nonexistent/intro-preload-test.so"):
            box = self.box(work, "box")
            log = os.path.join(work, "log")
            self.assertEqual(box.run(["sh", "-c", "echo ${LD_PRELOAD:-none}"], box.path(), {"PATH": "/usr/bin:/bin"},
                                     log), 0)
            with open(log, encoding="utf-8") as text:
                self.assertEqual(text.read(), "none\n")

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "only root gives a sandbox an id of its own")
    def test_an_id_someone_may_act_as_is_never_the_sandboxs(self):
        start = sandbox.free_ids()[0]
        # A user namespace of nobody's that maps 100 ids, as newuidmap
        # would map a delegation of /etc/subuid.
        holder = subprocess.Popen(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "unshare", "--user",
                                   "sh", "-c", "echo && read _"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            holder.stdout.readline()
            with open(f"/proc/{holder.pid}/uid_map", "w", encoding="ascii") as out:
                out.write(f"0 {start} 100\n")
            mapped = set(range(start, start + 100)) & set(sandbox.free_ids())
        finally:
            holder.stdin.close()
            holder.stdout.close()
            holder.wait()
        self.assertEqual(mapped, set())
        with tempfile.NamedTemporaryFile("w", encoding="utf-8") as subgid:
            subgid.write(f"someone:{start}:100\n")
            subgid.flush()
            with unittest.mock.patch.object(sandbox, "DELEGATIONS", (subgid.name,)):
                self.assertEqual(set(range(start, start + 100)) & set(sandbox.free_ids()), set())
        with tempfile.TemporaryDirectory() as work, unittest.mock.patch.object(sandbox, "free_ids", return_value=[]), \
                self.assertRaisesRegex(sandbox.SandboxError, "no user id of 61184-65519 is free for the sandbox"):
            sandbox.Sandbox(os.path.join(work, "box"))

    def test_a_command_that_fails_or_a_sandbox_that_cannot_be_made_says_so(self):
        with tempfile.TemporaryDirectory() as work:
            box = self.box(work, "box")
            self.assertEqual(box.run(["false"], box.path(), {"PATH": "/usr/bin:/bin"}), 1)
            with self.assertRaisesRegex(sandbox.SandboxError, "bwrap could not make the sandbox"):
                box.run(["true"], "/no/such/folder", {"PATH": "/usr/bin:/bin"}, os.path.join(work, "log"))


if __name__ == "__main__":
    shutil.which("git") or sys.exit("git is needed")
    unittest.main()
