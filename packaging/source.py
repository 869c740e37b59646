# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""intro's source tree as packaging sees it: the project's name and version
(CMakeLists.txt writes them once), whether the tree is a git work tree, its
commit, its files as the source archive holds them, and what that archive
is called. release.py makes the source archive with these, verify.py makes
a commit's from git with them, and reproduce.py copies a source with them.
Packaging calls git only here.

A source tree is either a git work tree (a clone, or a `git worktree`
checkout, whose .git is a file), whose files are those git tracks, or an
unpacked source archive, which records its commit in .source-commit and its
time in .source-date-epoch, and whose files are all but build trees. Either
way a symbolic link, or anything else that is not a plain file or folder,
is refused: copying it would follow it out of the tree.
"""

import io
import os
import re
import shutil
import stat
import subprocess
import tarfile

EPOCH_FILE = ".source-date-epoch"
COMMIT_FILE = ".source-commit"
# Never part of the source: build trees, git's own files, a user's presets,
# and what a source archive records of its commit.
SKIPPED = ("build", ".git", EPOCH_FILE, COMMIT_FILE, "CMakeUserPresets.json")
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class SourceError(Exception):
    pass


def identity(source_dir=HERE):
    """(name, version) of the project, as project() in CMakeLists.txt gives
    them."""
    with open(os.path.join(source_dir, "CMakeLists.txt"), encoding="utf-8") as text:
        found = re.search(r"^project\(\s*([A-Za-z0-9_-]+)\s+VERSION\s+([0-9.]+)", text.read(), re.M)
    if not found:
        raise SourceError(f"{source_dir}/CMakeLists.txt names no project and version")
    return found.group(1), found.group(2)


def archive_top(name, version):
    """The one folder of the source archive of NAME VERSION."""
    return f"{name}-{version}"


def archive_name(name, version):
    """What the source archive of NAME VERSION is called."""
    return f"{archive_top(name, version)}.tar.gz"


def git(source_dir, *args):
    return subprocess.run(["git", "-C", source_dir, *args], capture_output=True, check=False)


def resolve(repo, name):
    """The full id of the commit that name (a tag, a branch, an id) names in
    the git repository repo."""
    if shutil.which("git") is None:
        raise SourceError("git is not installed (Debian: git)")
    result = git(repo, "rev-parse", "--verify", "--quiet", "--end-of-options", f"{name}^{{commit}}")
    if result.returncode != 0:
        raise SourceError(f"\"{name}\" is no commit of the repository {repo}: fetch it, or give another")
    return result.stdout.decode().strip()


def addresses(repo, commit_id):
    """The e-mail addresses of the commit's author and committer."""
    result = git(repo, "log", "-1", "--format=%ae%n%ce", commit_id, "--")
    if result.returncode != 0:
        raise SourceError(f"git log failed: {result.stderr.decode().strip()}")
    return result.stdout.decode().split()


def commit_time(repo, commit_id):
    """The commit's time, in seconds, which a release of it takes by
    default."""
    result = git(repo, "log", "-1", "--format=%ct", commit_id, "--")
    if result.returncode != 0:
        raise SourceError(f"git log failed: {result.stderr.decode().strip()}")
    return result.stdout.decode().strip()


def export(repo, commit_id, target):
    """Writes the files of the commit's tree into target, a new folder, each
    with its executable bit, as a checkout of the commit holds them."""
    result = git(repo, "archive", "--format=tar", commit_id)
    if result.returncode != 0:
        raise SourceError(f"git archive {commit_id} failed: {result.stderr.decode().strip()}")
    os.makedirs(target)
    with tarfile.open(fileobj=io.BytesIO(result.stdout), mode="r:") as tar:
        for info in tar.getmembers():
            if info.isdir() or info.type == tarfile.XGLTYPE:
                continue
            if not info.isreg():
                raise SourceError(f"the commit {commit_id}'s tree holds {info.name}, which is not a plain file")
            path = os.path.join(target, info.name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "xb") as out:
                out.write(tar.extractfile(info).read())
            os.chmod(path, 0o755 if info.mode & 0o100 else 0o644)


def in_own_git(source_dir):
    """Whether source_dir is the top of a git work tree of its own: an
    unpacked source archive may sit inside some other repository."""
    if shutil.which("git") is None:
        return False
    result = git(source_dir, "rev-parse", "--show-toplevel")
    if result.returncode != 0:
        return False
    return os.path.realpath(result.stdout.decode().strip()) == os.path.realpath(source_dir)


def commit(source_dir, from_git):
    """The commit the source is: git's HEAD, or the one a source archive
    records."""
    if from_git:
        result = git(source_dir, "rev-parse", "HEAD")
        if result.returncode != 0:
            raise SourceError(f"git rev-parse HEAD failed: {result.stderr.decode().strip()}")
        return result.stdout.decode().strip()
    path = os.path.join(source_dir, COMMIT_FILE)
    if not os.path.exists(path):
        raise SourceError(f"{source_dir} is neither a git work tree nor an unpacked source archive: it has no "
                          f"{COMMIT_FILE}")
    with open(path, encoding="utf-8") as text:
        return text.read().strip()


def changes(source_dir):
    """git's list of the work tree's uncommitted changes, empty if none."""
    return git(source_dir, "status", "--porcelain").stdout.decode()


def files(source_dir, from_git, build_dir=None):
    """The source's files, relative and sorted: those git tracks in a work
    tree, else every file but those of SKIPPED and build_dir."""
    if from_git:
        listed = git(source_dir, "ls-files", "--stage", "-z")
        if listed.returncode != 0:
            raise SourceError(f"git ls-files failed: {listed.stderr.decode().strip()}")
        names = []
        for entry in listed.stdout.split(b"\0"):
            if not entry:
                continue
            mode, _, name = entry.decode().partition(" ")
            name = name.split("\t", 1)[1]
            if mode not in ("100644", "100755"):
                raise SourceError(f"{name}: git tracks it as mode {mode}, not as a plain file")
            names.append(name)
        found = names
    else:
        found = []
        skip_dir = os.path.realpath(build_dir) if build_dir else None
        for directory, subdirs, names in os.walk(source_dir):
            relative = os.path.relpath(directory, source_dir)
            if relative == ".":
                subdirs[:] = [name for name in subdirs if name not in SKIPPED]
                names = [name for name in names if name not in SKIPPED]
            for name in subdirs + names:
                if os.path.islink(os.path.join(directory, name)):
                    raise SourceError(f"{os.path.join(relative, name)}: a symbolic link is refused in a source tree")
            subdirs[:] = [name for name in subdirs if os.path.realpath(os.path.join(directory, name)) != skip_dir]
            found += [os.path.normpath(os.path.join(relative, name)) for name in names]
    for name in found:
        if not stat.S_ISREG(os.lstat(os.path.join(source_dir, name)).st_mode):
            raise SourceError(f"{name}: not a plain file")
    return sorted(found)


def copy(source_dir, names, target):
    """Copies the files names of source_dir into target, with their
    executable bits, as new files that cannot lead outside target."""
    top = os.path.realpath(target)
    origin = os.path.realpath(source_dir)
    for name in names:
        path = os.path.realpath(os.path.join(top, name))
        if (os.path.commonpath([path, top]) != top
                or os.path.realpath(os.path.join(origin, name)) != os.path.join(origin, os.path.normpath(name))):
            raise SourceError(f"{name}: not a plain file inside the source")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(os.path.join(source_dir, name), path, follow_symlinks=False)
        shutil.copymode(os.path.join(source_dir, name), path)


def record(target, commit_id, epoch):
    """Writes what a source archive records of its commit and time."""
    for name, value in ((EPOCH_FILE, epoch), (COMMIT_FILE, commit_id)):
        with open(os.path.join(target, name), "w", encoding="utf-8") as out:
            out.write(f"{value}\n")
