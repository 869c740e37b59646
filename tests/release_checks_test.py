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
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import unittest.mock
import zipfile

sys.path.insert(0, sys.argv.pop(1))

import buildinfo_rules  # noqa: E402
import checksums  # noqa: E402
import listing  # noqa: E402
import release  # noqa: E402
import reproduce  # noqa: E402
import source  # noqa: E402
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
    except (SystemExit, buildinfo_rules.BuildInfoError, ValueError) as error:
        return str(error.code if isinstance(error, SystemExit) else error)


# Each case: its name, what it makes in a new folder and checks there (a
# function of the folder that returns the check's findings), and words the
# findings must hold.
def member_with_parent(work):
    path = os.path.join(work, f"{TOP}.tar.gz")
    tar_gz(path, layout_members((f"{TOP}/../../etc/cron.d/intro", tarfile.REGTYPE, 0o644, b"* * * * * root id\n")))
    return listing.listing_problems(path)


def absolute_member(work):
    path = os.path.join(work, f"{TOP}.tar.gz")
    tar_gz(path, layout_members(("/etc/cron.d/intro", tarfile.REGTYPE, 0o644, b"")))
    return listing.listing_problems(path)


def tar_symlink(work):
    path = os.path.join(work, f"{TOP}.tar.gz")
    tar_gz(path, layout_members((f"{TOP}/bin/sh", tarfile.SYMTYPE, 0o777, "/bin/sh")))
    return listing.listing_problems(path)


def device_member(work):
    path = os.path.join(work, f"{TOP}.tar.gz")
    tar_gz(path, layout_members((f"{TOP}/null", tarfile.CHRTYPE, 0o666, None)))
    return listing.listing_problems(path)


def zip_symlink(work):
    path = os.path.join(work, "intro-1.1.0-x86_64-windows.zip")
    zip_with(path, "intro-1.1.0-x86_64-windows/passwd", 0o120777, "/etc/passwd")
    return listing.listing_problems(path)


def zip_parent(work):
    path = os.path.join(work, "intro-1.1.0-x86_64-windows.zip")
    zip_with(path, "intro-1.1.0-x86_64-windows/../../evil.bat", 0o100644, "echo owned\r\n")
    return listing.listing_problems(path)


def extract_refuses_a_link(work):
    path = os.path.join(work, f"{TOP}.tar.gz")
    tar_gz(path, layout_members((f"{TOP}/bin/sh", tarfile.SYMTYPE, 0o777, "/bin/sh")))
    listing.extract(path, os.path.join(work, "unpacked"))


def extra_member_in_archive(work):
    staged = os.path.join(work, "stage", TOP)
    os.makedirs(os.path.join(staged, "bin"))
    with open(os.path.join(staged, "bin", "intro"), "wb") as out:
        out.write(b"\x7fELF")
    os.chmod(os.path.join(staged, "bin", "intro"), 0o755)
    path = os.path.join(work, f"{TOP}.tar.gz")
    tar_gz(path, layout_members((f"{TOP}/bin/helper", tarfile.REGTYPE, 0o755, b"#!/bin/sh\nid\n")))
    release.packed_as_staged(path, staged)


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
    verify.commit_archive(repo, commit, EPOCH, path)
    if change:
        with gzip.open(path, "rb") as made:
            published = change(made.read())
        with open(path, "wb") as out:
            out.write(published)
    return verify.source_problems(path, repo, commit, EPOCH)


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
    hidden = tarfile.TarInfo(f"{top}/.ci/install-page-driver")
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


def platform_archive(work, data):
    path = os.path.join(work, f"{TOP}.tar.gz")
    with open(path, "wb") as out:
        out.write(data)
    return listing.listing_problems(path)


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
    return verify.published_problems(work, info, "intro-1.1.0.buildinfo")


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
    return verify.published_problems(work, info, "intro-1.1.0.buildinfo")


def published_sums_disagree(work):
    info = buildinfo_rules.read(write_buildinfo(work, {"a.zip": b"PK"}), "intro")
    with open(os.path.join(work, "a.zip"), "wb") as out:
        out.write(b"PK changed")
    write_sums(work)
    return verify.published_problems(work, info, "intro-1.1.0.buildinfo")


def published_file_differs(work):
    made, published = os.path.join(work, "made"), os.path.join(work, "published")
    for directory, data in ((made, b"PK made"), (published, b"PK published")):
        os.makedirs(directory)
        with open(os.path.join(directory, "a.zip"), "wb") as out:
            out.write(data)
    return reproduce.differences(made, published, ["a.zip"])


CASES = [
    ("a member with ..", member_with_parent, 'has ".."'),
    ("a member with an absolute name", absolute_member, "has an absolute name"),
    ("a tar member that is a symbolic link to /bin/sh", tar_symlink, "is a symbolic link"),
    ("a device", device_member, "is a device"),
    ("a zip member that is a symbolic link to /etc/passwd", zip_symlink, "is a symbolic link"),
    ("a zip member with ../", zip_parent, 'has ".."'),
    ("unpacking an archive with a symbolic link", extract_refuses_a_link, "is a symbolic link"),
    ("an extra member in a platform's archive", extra_member_in_archive, "holds intro-1.1.0-x86_64-linux/bin/helper"),
    ("an extra member in the source archive", extra_member_in_source, "is not byte for byte the archive of the commit"),
    ("a source archive that two tar readers read differently",
     lambda work: source_archive_check(work, hidden_from_one_reader), "is not byte for byte the archive"),
    ("a source archive with a sparse 8 GiB member", lambda work: source_archive_check(work, lambda _: sparse_member()),
     "is not byte for byte the archive"),
    ("a source archive that is a gzip bomb", lambda work: source_archive_check(work, lambda _: gzip_bomb(name="intro-1.1.0/CMakeLists.txt")),
     "is not byte for byte the archive"),
    ("an archive with a sparse member", lambda work: platform_archive(work, sparse_member(name=f"{TOP}/big")),
     f"its member {TOP}/big is a sparse file"),
    ("an archive that is a gzip bomb", lambda work: platform_archive(work, gzip_bomb()),
     f"its member {TOP}/bin/intro is 104857600 bytes, more than the 67108864"),
    ("SHA256SUMS with CR LF line ends", sums_with_cr_lf, "a.zip\\r' ends with CR LF, not LF alone"),
    ("a Maintainer with CMake's $, {, } and \\", maintainer_with_cmake_variables,
     'Maintainer "X $ENV{HOME} ${CMAKE_COMMAND} \\\\n <a@b>" is refused'),
    ("a CR after a field's value", format_with_cr, 'Format "1.0\\r" is refused'),
    ("a Maintainer with ;-C", maintainer_with_option, 'Maintainer "X <x@y>;-C/tmp/script.cmake" is refused'),
    ("a Maintainer with a control character", maintainer_with_control_character, "no control character"),
    ("a Source that is a path", source_that_is_a_path, "Source \"/some/where/planted\" is refused: it must be "
                                                      "the project's name, intro"),
    ("a Version that is a path", version_that_is_a_path, "Version \"1.1.0/../../planted\" is refused"),
    ("a file name that is a path", checksum_of_a_path, "Checksums-Sha256"),
    ("a missing published file", missing_published_file, "intro_1.1.0_arm64.deb is missing"),
    ("SHA256SUMS and the build information disagree", published_sums_disagree,
     "a.zip is not the file the build information gives"),
    ("a published file that differs", published_file_differs, "a.zip differs from the published one"),
]


class Refused(unittest.TestCase):
    def test_each_case_is_refused_by_name(self):
        for name, make, words in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                self.assertIn(words, findings(lambda: make(work)))

    def test_a_good_build_information_and_release_pass(self):
        with tempfile.TemporaryDirectory() as work:
            info = buildinfo_rules.read(write_buildinfo(work, {"a.zip": b"PK"}), "intro")
            write_sums(work)
            self.assertEqual(info["Installed-Build-Depends"]["libc6-dev:arm64"], "2.36-9+deb12u15")
            self.assertEqual(verify.published_problems(work, info, "intro-1.1.0.buildinfo", alone=True), [])
            # sha256sum's words are read as they are in C, whatever the
            # user's language.
            for language in ("fr_FR.UTF-8", "ru_RU.UTF-8", "pl_PL.UTF-8"):
                with unittest.mock.patch.dict(os.environ, LC_ALL=language, LANGUAGE=language[:2]):
                    self.assertEqual(verify.users_check(work, "intro-1.1.0.buildinfo"), [], language)
            path = os.path.join(work, f"{TOP}.tar.gz")
            tar_gz(path, layout_members())
            self.assertEqual(listing.listing_problems(path), [])
            listing.extract(path, os.path.join(work, "unpacked"))
            self.assertEqual(os.stat(os.path.join(work, "unpacked", TOP, "bin", "intro")).st_mode & 0o777, 0o755)
            self.assertEqual(source_archive_check(os.path.join(work, "source")), [])

    def test_what_could_not_be_checked_is_no_finding(self):
        with tempfile.TemporaryDirectory() as work:
            # The commit's archive, compressed as another zlib might.
            with self.assertRaisesRegex(verify.CannotCheck, "compressed otherwise"):
                source_archive_check(os.path.join(work, "source"), lambda tar: gzip.compress(tar, compresslevel=1))
            with self.assertRaises(SystemExit) as stopped:
                reproduce.Builder(work).run(["false"], work, os.environ)
            self.assertEqual(stopped.exception.code, reproduce.CANNOT)


if __name__ == "__main__":
    shutil.which("git") or sys.exit("git is needed")
    unittest.main()
