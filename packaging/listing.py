# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""What a release file (a .tar.gz, .zip or .deb) holds, from its listing
alone, what is wrong with that, and unpacking it safely.

The release gives its archives and packages only plain files and folders,
with relative names inside one top folder and the modes 0644 and 0755:
listing_problems() refuses any other member, and extract() unpacks a file
only once that check passed, member by member, each file created anew. Both
read within LIMITS: a file that would unpack to more, or that holds a sparse
member, is refused before its data is read, with a message that names the
file and the rule, never a traceback.
"""

import gzip
import hashlib
import io
import os
import re
import stat
import tarfile
import zipfile
import zlib

# The modes the release gives every member (archive.py, deb.py).
MODES = {"file": (0o644, 0o755), "dir": (0o755,)}
# What the release's own files come to, with room to grow: its largest
# file is under 1 MiB, and none unpacks to more than 2 MiB.
LIMITS = {"file": 64 << 20, "unpacked": 64 << 20, "members": 4096}
# The errors reading a damaged or hostile file may raise, which end in a
# message naming it.
READ_ERRORS = (ValueError, OSError, EOFError, tarfile.TarError, zipfile.BadZipFile, zlib.error)


class LimitError(ValueError):
    pass


class Member:
    """One member of an archive, as its listing gives it."""

    def __init__(self, name, kind, mode):
        self.name = name
        self.kind = kind
        self.mode = mode

    def __repr__(self):
        return f"{self.name} ({self.kind}, {self.mode:o})"


def check_size(path):
    """Raises LimitError where the file at path is larger than a release
    file may be."""
    size = os.stat(path).st_size
    if size > LIMITS["file"]:
        raise LimitError(f"is {size} bytes, more than the {LIMITS['file']} a release file may be")


class Bounded(io.RawIOBase):
    """The uncompressed bytes of a gzip stream, read as a stream, which stop
    with LimitError once they come to more than limit."""

    def __init__(self, compressed, limit):
        super().__init__()
        self.stream = gzip.GzipFile(fileobj=compressed, mode="rb")
        self.left = limit
        self.limit = limit

    def readable(self):
        return True

    def readinto(self, buffer):
        data = self.stream.read(min(len(buffer), self.left + 1))
        if len(data) > self.left:
            raise LimitError(f"unpacks to more than the {self.limit} bytes a release file may hold")
        self.left -= len(data)
        buffer[: len(data)] = data
        return len(data)


def tar_kind(info):
    if info.issparse():
        return "sparse file"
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


def tar_members(data):
    """Each member of the .tar.gz data (bytes), with a reader of its bytes,
    in the order of the archive, read as a stream within LIMITS: a member
    that is sparse, or larger than the rest of the limit, is refused before
    its data is read."""
    left = LIMITS["unpacked"]
    with tarfile.open(fileobj=io.BufferedReader(Bounded(io.BytesIO(data), left)), mode="r|") as tar:
        for count, info in enumerate(tar, 1):
            if count > LIMITS["members"]:
                raise LimitError(f"holds more than the {LIMITS['members']} members a release file may hold")
            if info.issparse():
                raise LimitError(f"its member {info.name} is a sparse file")
            if info.size > left:
                raise LimitError(f"its member {info.name} is {info.size} bytes, more than the "
                                 f"{LIMITS['unpacked']} a release file may unpack to")
            left -= info.size
            yield info, lambda info=info: tar.extractfile(info).read()


def ar_members(path):
    """{name: bytes} of the members of an ar archive (a Debian package)."""
    check_size(path)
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
    for info, read in tar_members(data):
        if info.isreg() and os.path.normpath(info.name) == name:
            return hashlib.sha256(read()).hexdigest()
    return None


def tar_listing(data):
    return [Member(info.name, tar_kind(info), info.mode) for info, _ in tar_members(data)]


def zip_infos(path):
    """The members of the zip at path, whose sizes must be within LIMITS:
    a zip member's reader stops at the size it declares."""
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
    if len(infos) > LIMITS["members"]:
        raise LimitError(f"holds more than the {LIMITS['members']} members a release file may hold")
    if sum(info.file_size for info in infos) > LIMITS["unpacked"]:
        raise LimitError(f"unpacks to more than the {LIMITS['unpacked']} bytes a release file may hold")
    return infos


def listing(path):
    """The members of a release file (a .tar.gz, .zip or .deb), from its
    listing alone: a package's are those of its data, then those of its
    control part, prefixed with "DEBIAN:"."""
    check_size(path)
    if path.endswith(".tar.gz"):
        with open(path, "rb") as data:
            return tar_listing(data.read())
    if path.endswith(".zip"):
        return [Member(info.filename, zip_kind(info), (info.external_attr >> 16) & 0o7777)
                for info in zip_infos(path)]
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
    if problems:
        return problems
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
    except READ_ERRORS as error:
        return [f"{file}: cannot be read as a release file: {error}"]
    top = "." if file.endswith(".deb") else file.removesuffix(".zip").removesuffix(".tar.gz")
    found = []
    seen = set()
    for member in members:
        name = member.name.removeprefix("DEBIAN:")
        problem = name_problem(name, top)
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
        for info, read in tar_members(data):
            place(info.name, tar_kind(info), info.mode, read, base)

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
                      lambda info=info: archive.read(info))
