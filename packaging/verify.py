#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Checks a published release of intro with this checker's own code, before
anything of the release is run or unpacked, and unpacks its files safely.

  verify.py release DIR [--commit COMMIT]
      the release in DIR: its build information's fields, each against its
      rule; SHA256SUMS, the build information's checksums and the files
      themselves, which must agree three ways; the source archive, which
      must be COMMIT's tree; and the listing of every archive and package,
      which may hold only plain files and folders, with safe names and the
      modes the release gives them
  verify.py source ARCHIVE [--commit COMMIT]
      the source archive alone: it must be COMMIT's tree, file by file, with
      the commit recorded in it
  verify.py extract FILE DIR
      unpacks an archive or package that the listing check accepts into
      DIR, which must be new

COMMIT is a commit of the git repository this script is in (a tag, such
as v1.1.0, names one), by default its HEAD. The reference is always that
repository, never the release: nothing the release holds decides what it is
checked against. Exits with status 0 when all is well, 1 on a finding, each
finding on a line of its own.
"""

import argparse
import hashlib
import io
import os
import re
import stat
import subprocess
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildinfo  # noqa: E402
import source  # noqa: E402

# The modes the release gives every member (archive.py, deb.py).
MODES = {"file": (0o644, 0o755), "dir": (0o755,)}
SUMS = "SHA256SUMS"


class Member:
    """One member of an archive, as its listing gives it."""

    def __init__(self, name, kind, mode):
        self.name = name
        self.kind = kind
        self.mode = mode

    def __repr__(self):
        return f"{self.name} ({self.kind}, {self.mode:o})"


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


def tar_kind(info):
    if info.isreg():
        return "file"
    if info.isdir():
        return "dir"
    return {tarfile.SYMTYPE: "symbolic link", tarfile.LNKTYPE: "hard link", tarfile.CHRTYPE: "device",
            tarfile.BLKTYPE: "device", tarfile.FIFOTYPE: "fifo"}.get(info.type, "special file")


def zip_kind(info):
    mode = info.external_attr >> 16
    if info.create_system == 3 and mode:
        if stat.S_ISREG(mode):
            return "file"
        if stat.S_ISDIR(mode):
            return "dir"
        return "symbolic link" if stat.S_ISLNK(mode) else "special file"
    return "dir" if info.filename.endswith("/") else "file"


def ar_members(path):
    """{name: bytes} of the members of an ar archive (a Debian package)."""
    with open(path, "rb") as data:
        raw = data.read()
    if not raw.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    found = {}
    at = 8
    while at < len(raw):
        header = raw[at : at + 60]
        if len(header) < 60 or header[58:60] != b"`\n":
            raise ValueError("a damaged ar header")
        name = header[:16].decode("ascii").rstrip(" ").removesuffix("/")
        size = int(header[48:58].decode("ascii").strip())
        if name in found:
            raise ValueError(f"two members named {name}")
        found[name] = raw[at + 60 : at + 60 + size]
        at += 60 + size + size % 2
    return found


def deb_parts(path):
    """(control.tar.gz, data.tar.gz) of a Debian package, as bytes: the
    release's packages hold only these, after debian-binary."""
    members = ar_members(path)
    if list(members) != ["debian-binary", "control.tar.gz", "data.tar.gz"]:
        raise ValueError(f"holds the members {', '.join(members)}, not debian-binary, control.tar.gz and "
                         "data.tar.gz")
    if members["debian-binary"] != b"2.0\n":
        raise ValueError("is not of package format 2.0")
    return members["control.tar.gz"], members["data.tar.gz"]


def deb_member_sha256(path, name):
    """The SHA-256 of the file name (usr/bin/intro) in the data of the
    package at path, or None where it holds no such file."""
    _, data = deb_parts(path)
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        for info in tar.getmembers():
            if info.isreg() and os.path.normpath(info.name) == name:
                return hashlib.sha256(tar.extractfile(info).read()).hexdigest()
    return None


def tar_listing(data):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        return [Member(info.name, tar_kind(info), info.mode) for info in tar.getmembers()]


def listing(path):
    """The members of a release file (a .tar.gz, .zip or .deb), from its
    listing alone: a package's are those of its data, then those of its
    control part, prefixed with "DEBIAN:"."""
    if path.endswith(".tar.gz"):
        with open(path, "rb") as data:
            return tar_listing(data.read())
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return [Member(info.filename, zip_kind(info), (info.external_attr >> 16) & 0o7777)
                    for info in archive.infolist()]
    if path.endswith(".deb"):
        control, data = deb_parts(path)
        return tar_listing(data) + [Member(f"DEBIAN:{member.name}", member.kind, member.mode)
                                    for member in tar_listing(control)]
    raise ValueError("is not a .tar.gz, .zip or .deb")


def folder_members(root, top, mode_of):
    """{(name, kind, mode)} of the folder root and all below it, as a
    release file's listing gives its members: named relative to top, with
    the mode mode_of(path, is_dir) gives."""
    found = set()
    for directory, _, files in os.walk(root):
        for path in [directory] + [os.path.join(directory, name) for name in files]:
            is_dir = os.path.isdir(path)
            found.add((os.path.relpath(path, top), "dir" if is_dir else "file", mode_of(path, is_dir)))
    return found


def unlike_layout(path, expected):
    """What is wrong with the members of the release file at path
    (listing_problems()), and how they differ from those of the layout it
    was packed from, expected, {(name, kind, mode)} as folder_members()
    gives them; a package's control members are named DEBIAN:NAME."""
    file = os.path.basename(path)
    problems = listing_problems(path)
    held = set()
    for member in listing(path):
        control = member.name.startswith("DEBIAN:")
        name = os.path.normpath(member.name.removeprefix("DEBIAN:"))
        held.add(("DEBIAN:" + name if control else name, member.kind, member.mode))
    problems += [f"{file} holds {name} ({kind}, {mode:o}), which its layout does not"
                 for name, kind, mode in sorted(held - expected)]
    problems += [f"{file} lacks {name} ({kind}, {mode:o}) of its layout"
                 for name, kind, mode in sorted(expected - held)]
    return problems


def name_problem(name, top):
    """Why a member's name is unsafe, or None: it must be relative, without
    "..", and inside top, the folder the file's members all live in."""
    if "\\" in name or re.search(r"[\x00-\x1f\x7f]", name):
        return "has a backslash or a control character in its name"
    if name.startswith("/"):
        return "has an absolute name"
    parts = name.rstrip("/").split("/")
    if parts[0] != top:
        return f"is not inside {top}"
    if {"..", ".", ""} & set(parts[1:]):
        return "has \"..\", \".\" or an empty part in its name"
    return None


def listing_problems(path):
    """What is wrong with the members of the release file at path: each must
    be a plain file or folder, with a safe name, inside the file's own top
    folder (NAME-VERSION-PLATFORM for an archive, "." for a package's parts)
    and with a mode the release gives."""
    file = os.path.basename(path)
    try:
        members = listing(path)
    except (ValueError, OSError, EOFError, tarfile.TarError, zipfile.BadZipFile) as error:
        return [f"{file}: cannot be read as a release file: {error}"]
    if file.endswith(".deb"):
        tops = {"": "."}
    else:
        tops = {"": file.removesuffix(".zip").removesuffix(".tar.gz")}
    found = []
    seen = set()
    for member in members:
        name = member.name.removeprefix("DEBIAN:")
        problem = name_problem(name, tops[""])
        if problem is None and member.kind not in MODES:
            problem = f"is a {member.kind}"
        if problem is None and member.mode not in MODES[member.kind]:
            problem = f"has the mode {member.mode:o}"
        if problem is None and member.name.rstrip("/") in seen:
            problem = "is there twice"
        seen.add(member.name.rstrip("/"))
        if problem:
            found.append(f"{file}: the member {member.name} {problem}")
    return found


def extract(path, target):
    """Unpacks the release file at path into target, a new folder: only
    after its listing has no problem, and member by member as plain files
    and folders, each created anew so that nothing can lead outside target.
    A package's data goes in target, its control part in target/DEBIAN."""
    problems = listing_problems(path)
    if problems:
        raise ValueError("; ".join(problems))
    os.makedirs(target)
    top = os.path.realpath(target)

    def place(name, kind, mode, read, base=top):
        destination = os.path.join(base, name.rstrip("/"))
        if os.path.commonpath([os.path.realpath(os.path.dirname(destination)), top]) != top:
            raise ValueError(f"{name} leads outside {target}")
        if kind == "dir":
            os.makedirs(destination, exist_ok=True)
            os.chmod(destination, mode)
            return
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        descriptor = os.open(destination, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
        with os.fdopen(descriptor, "wb") as out:
            out.write(read())
        os.chmod(destination, mode)

    def from_tar(data, base):
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
            for info in tar.getmembers():
                place(info.name, tar_kind(info), info.mode, lambda: tar.extractfile(info).read(), base)

    if path.endswith(".deb"):
        control, data = deb_parts(path)
        from_tar(data, top)
        os.makedirs(os.path.join(top, "DEBIAN"))
        from_tar(control, os.path.join(top, "DEBIAN"))
    elif path.endswith(".tar.gz"):
        with open(path, "rb") as data:
            from_tar(data.read(), top)
    else:
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                place(info.filename, zip_kind(info), (info.external_attr >> 16) & 0o7777,
                      lambda: archive.read(info))


def read_sums(path):
    """{file: SHA-256} of a SHA256SUMS file, each line as sha256sum writes
    it."""
    sums = {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            found = re.fullmatch(rf"([0-9a-f]{{64}})  ({buildinfo.PLAIN_NAME})\n", line)
            if not found or found.group(2) in sums:
                raise ValueError(f"{SUMS}: not a line of SHA-256 and a plain file name, once each: {line!r}")
            sums[found.group(2)] = found.group(1)
    return sums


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
        sums = read_sums(os.path.join(directory, SUMS))
    except (OSError, ValueError) as error:
        return [f"{SUMS}: {error}"]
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
        actual = sha256(path)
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


def git_tree(repo, commit):
    """{path: (is executable, bytes)} of commit's tree, as git archive gives
    it, or raises ValueError where git cannot, or the tree holds anything but
    plain files and folders."""
    result = subprocess.run(["git", "-C", repo, "archive", "--format=tar", commit], capture_output=True,
                            check=False)
    if result.returncode != 0:
        raise ValueError(f"git archive {commit} failed: {result.stderr.decode().strip()}")
    tree = {}
    with tarfile.open(fileobj=io.BytesIO(result.stdout), mode="r:") as tar:
        for info in tar.getmembers():
            if info.isdir():
                continue
            if not info.isreg():
                raise ValueError(f"{commit}'s tree holds {info.name}, which is not a plain file")
            tree[info.name] = (bool(info.mode & 0o100), tar.extractfile(info).read())
    return tree


def resolve(repo, commit):
    """The full commit id that commit names in repo."""
    result = subprocess.run(["git", "-C", repo, "rev-parse", "--verify", "--quiet", f"{commit}^{{commit}}"],
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise ValueError(f"{commit} is no commit of the repository {repo}: fetch it, or give another")
    return result.stdout.strip()


def source_problems(path, repo, commit, epoch=None):
    """Where the source archive at path is not commit's tree: the same files,
    with the same contents and executable bits, beside what a source archive
    records (its commit, and its time where epoch is given)."""
    problems = listing_problems(path)
    if problems:
        return problems
    file = os.path.basename(path)
    top = file.removesuffix(".tar.gz")
    expected = git_tree(repo, commit)
    with open(path, "rb") as data, tarfile.open(fileobj=io.BytesIO(data.read()), mode="r:gz") as tar:
        held = {info.name[len(top) + 1 :]: (bool(info.mode & 0o100), tar.extractfile(info).read())
                for info in tar.getmembers() if info.isreg()}
    found = []
    records = {source.COMMIT_FILE: f"{commit}\n"}
    if epoch is not None:
        records[source.EPOCH_FILE] = f"{epoch}\n"
    for name, value in records.items():
        if name not in held:
            found.append(f"{file} does not record {name}")
        elif held.pop(name)[1] != value.encode():
            found.append(f"{file}'s {name} is not {value.strip()}")
    held.pop(source.EPOCH_FILE, None)
    for name in sorted(held.keys() - expected.keys()):
        found.append(f"{file} holds {name}, which the commit {commit} does not")
    for name in sorted(expected.keys() - held.keys()):
        found.append(f"{file} lacks {name}, which the commit {commit} holds")
    for name in sorted(held.keys() & expected.keys()):
        if held[name][1] != expected[name][1]:
            found.append(f"{file}: {name} is not the commit's")
        elif held[name][0] != expected[name][0]:
            found.append(f"{file}: {name} is {'' if held[name][0] else 'not '}executable, unlike the commit's")
    return found


def release_problems(directory, repo, commit):
    """Every finding on the release in directory, checked against commit of
    repo, in the order the checks depend on each other: a later check runs
    only once the earlier ones found nothing."""
    name, _ = source.identity(repo)
    infos = [file for file in os.listdir(directory) if file.endswith(".buildinfo")]
    if len(infos) != 1:
        return [f"{directory} holds {len(infos)} build information files, not one"]
    info = buildinfo.read(os.path.join(directory, infos[0]), name)
    found = published_problems(directory, info, infos[0], alone=True)
    if found:
        return found
    if info["Commit"] != commit:
        return [f"{infos[0]} names the commit {info['Commit']}, not {commit}, which this checks against"]
    archive = f"{name}-{info['Version']}.tar.gz"
    if archive not in info["Checksums-Sha256"]:
        return [f"the release holds no source archive {archive}"]
    found = source_problems(os.path.join(directory, archive), repo, commit, info["Source-Date-Epoch"])
    for file in sorted(info["Checksums-Sha256"]):
        if file != archive and file.endswith((".tar.gz", ".zip", ".deb")):
            found += listing_problems(os.path.join(directory, file))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="action", required=True)
    for action in ("release", "source"):
        command = sub.add_parser(action)
        command.add_argument("path")
        command.add_argument("--commit", default="HEAD")
    command = sub.add_parser("extract")
    command.add_argument("path")
    command.add_argument("target")
    args = parser.parse_args()
    try:
        if args.action == "extract":
            extract(args.path, args.target)
            return 0
        commit = resolve(source.HERE, args.commit)
        if args.action == "release":
            found = release_problems(args.path, source.HERE, commit)
        else:
            found = source_problems(args.path, source.HERE, commit)
    except (ValueError, OSError, buildinfo.BuildInfoError, source.SourceError) as error:
        found = [str(error)]
    for problem in found:
        print(f"verify.py: {problem}", file=sys.stderr)
    if not found:
        what = "the release in" if args.action == "release" else "the source archive"
        print(f"verify.py: {what} {args.path} is the commit {commit}'s, and safe to unpack")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
