# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""intro's source tree as packaging sees it, the one place packaging calls
git, and the names of the source archive and the build information, which
no platform's plan gives. A source tree is a git work tree, whose files
are those git tracks, or an unpacked source archive, which records its
commit, its time and its files. Anything but a plain file is refused:
copying it would follow it out of the tree.
"""

import os
import re
import shutil
import stat
import subprocess

EPOCH_FILE = ".source-date-epoch"
COMMIT_FILE = ".source-commit"
FILES_FILE = ".source-files"
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class SourceError(Exception):
    pass


def identity(source_dir=HERE):
    """(name, version), as project() in CMakeLists.txt gives them."""
    with open(os.path.join(source_dir, "CMakeLists.txt"), encoding="utf-8") as text:
        found = re.search(r"^project\(\s*([A-Za-z0-9_-]+)\s+VERSION\s+([0-9.]+)", text.read(), re.M)
    if not found:
        raise SourceError(f"{source_dir}/CMakeLists.txt names no project and version")
    return found.group(1), found.group(2)


def archive_top(name, version):
    return f"{name}-{version}"


def archive_name(name, version):
    return f"{archive_top(name, version)}.tar.gz"


def buildinfo_name(name, version):
    return f"{archive_top(name, version)}.buildinfo"


def git(source_dir, *args, **options):
    if shutil.which("git") is None:
        raise SourceError("git is not installed (Debian: git)")
    result = subprocess.run(["git", "-C", source_dir, *args], capture_output=True, check=False, **options)
    if result.returncode != 0:
        raise SourceError(f"git {args[0]} failed: {result.stderr.decode(errors='replace').strip()!a}")
    return result.stdout


def resolve(repo, name):
    git(repo, "--version")
    try:
        return git(repo, "rev-parse", "--verify", "--quiet", "--end-of-options", f"{name}^{{commit}}").decode().strip()
    except SourceError:
        raise SourceError(f"{name!a} is no commit of the repository {repo}: fetch it, or give another") from None


def addresses(repo, commit_id):
    return git(repo, "log", "-1", "--format=%ae%n%ce", commit_id, "--").decode().split()


def commit_time(repo, commit_id):
    return git(repo, "log", "-1", "--format=%ct", commit_id, "--").decode().strip()


def export(repo, commit_id, target):
    """Writes the commit's files into target as git holds them, read as
    objects, which no setting of git's (line ends, filters) changes, and
    returns their names."""
    entries = []
    for entry in git(repo, "ls-tree", "-r", "-z", "--full-tree", commit_id).split(b"\0"):
        if entry:
            meta, _, path = entry.partition(b"\t")
            mode, _, blob = meta.split(b" ")
            if mode not in (b"100644", b"100755"):
                raise SourceError(f"the commit {commit_id}'s tree holds {path.decode()!a}, which is not a plain file")
            entries.append((path.decode(), mode == b"100755", blob))
    data = git(repo, "cat-file", "--batch", input=b"".join(blob + b"\n" for _, _, blob in entries))
    at = 0
    for path, executable, blob in entries:
        header_end = data.index(b"\n", at)
        size = int(data[at:header_end].split(b" ")[2])
        destination = os.path.join(target, path)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        with open(destination, "xb") as out:
            out.write(data[header_end + 1 : header_end + 1 + size])
        os.chmod(destination, 0o755 if executable else 0o644)
        at = header_end + 1 + size + 1
    return [path for path, _, _ in entries]


def in_own_git(source_dir):
    """Whether source_dir is the top of a git work tree of its own: an
    unpacked source archive may sit inside some other repository."""
    try:
        top = git(source_dir, "rev-parse", "--show-toplevel").decode().strip()
    except SourceError:
        return False
    return os.path.realpath(top) == os.path.realpath(source_dir)


def commit(source_dir, from_git):
    if from_git:
        return git(source_dir, "rev-parse", "HEAD").decode().strip()
    path = os.path.join(source_dir, COMMIT_FILE)
    if not os.path.exists(path):
        raise SourceError(f"{source_dir} is neither a git work tree nor an unpacked source archive: it has no "
                          f"{COMMIT_FILE}")
    with open(path, encoding="utf-8") as text:
        return text.read().strip()


def changes(source_dir):
    return git(source_dir, "status", "--porcelain").decode()


def files(source_dir, from_git):
    """The source's files: those git tracks, or those an unpacked source
    archive lists, each a plain file."""
    found = []
    if from_git:
        for entry in git(source_dir, "ls-files", "--stage", "-z").split(b"\0"):
            if entry:
                mode, _, name = entry.decode().partition(" ")
                name = name.split("\t", 1)[1]
                if mode not in ("100644", "100755"):
                    raise SourceError(f"{name!a}: git tracks it as mode {mode}, not as a plain file")
                found.append(name)
    else:
        try:
            with open(os.path.join(source_dir, FILES_FILE), encoding="utf-8") as text:
                found = text.read().splitlines()
        except FileNotFoundError:
            raise SourceError(f"{source_dir} is neither a git work tree nor an unpacked source archive: it has no "
                              f"{FILES_FILE}") from None
    for name in found:
        if not stat.S_ISREG(os.lstat(os.path.join(source_dir, name)).st_mode):
            raise SourceError(f"{name!a}: not a plain file")
    return sorted(found)


def copy(source_dir, names, target):
    """Copies the files names of source_dir into target, with their modes,
    none leading outside either."""
    top, origin = os.path.realpath(target), os.path.realpath(source_dir)
    for name in names:
        path = os.path.realpath(os.path.join(top, name))
        if (os.path.commonpath([path, top]) != top
                or os.path.realpath(os.path.join(origin, name)) != os.path.join(origin, os.path.normpath(name))):
            raise SourceError(f"{name!a}: not a plain file inside the source")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(os.path.join(source_dir, name), path, follow_symlinks=False)
        shutil.copymode(os.path.join(source_dir, name), path)


def record(target, names, commit_id, epoch):
    """Writes into the source target, as its archive holds them, its commit
    and time and the list of its files names, which an unpacked archive's
    files() reads: what a build writes into it later is not source."""
    for name, value in ((EPOCH_FILE, epoch), (COMMIT_FILE, commit_id), (FILES_FILE, "\n".join(sorted(names)))):
        with open(os.path.join(target, name), "w", encoding="utf-8") as out:
            out.write(f"{value}\n")
