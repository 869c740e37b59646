#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Makes a published release of intro again and compares every file it
makes, byte for byte, with the published file of that name.

  reproduce.py BUILDINFO [--source DIR] [--work DIR] [--builder UID]

BUILDINFO is the release's build information (NAME-VERSION.buildinfo), in
the folder of the published files. The source is the one this script is
part of, or the one --source names: a git work tree at the release's commit
(a clone at its tag), or the unpacked source archive of that release once
it has been found, byte for byte, to be the tagged commit's
(packaging/verify.py source, in a clone).

It checks the build information's fields, each against its rule, and that
SHA256SUMS, the build information and the published files agree; says which
installed Debian packages differ from the versions the release was made
with (the files may then differ too); copies the source into DIR (a new
folder beside BUILDINFO unless given); makes the release there with the
recorded time and maintainer, by the release preset, tests included; and
compares each file made with the published one.

With --builder, which only root may give, the release is made as the user
id UID, which no process may have when it starts (the caller picks one of
its own that names no account), in a folder that only UID can write, with
its own home and temporary folder, in a process namespace of its own, so
that nothing it started outlives it. Once it has ended and no process of
UID is left, root copies the files made into a folder of its own, read-only,
and compares those with the published files, which UID cannot reach.

Exits with status 0 when every published file was made again the same, 1
when one was not, or the published files are not the release that their
build information describes, and 2 when the release could not be made
here, which says nothing of the published files.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildinfo_rules  # noqa: E402
import dpkg  # noqa: E402
import source  # noqa: E402
import verify  # noqa: E402


# Exit statuses: a published file that is not made again the same, and a
# release that could not be made here.
DIFFERS, CANNOT = 1, 2


def say(message):
    print(f"reproduce.py: {message}", flush=True)


def stop(message, status=CANNOT):
    say(message)
    sys.exit(status)


def compare_packages(recorded):
    """Says which installed packages differ from those recorded."""
    differing = 0
    for package, version in recorded.items():
        info = dpkg.package_info(package)
        here = info and info["version"]
        if here != version:
            differing += 1
            say(f"{package} is {'not installed' if here is None else here} here; the release was made with "
                f"{version}")
    if differing:
        say(f"{differing} package(s) differ from the release's: the files they make may differ too")
    else:
        say(f"every one of the {len(recorded)} packages the release was made with is installed at its version")


def differences(made, published, names):
    """Of the release files names, those that made and published do not hold
    the same, byte for byte, and the files made that are not among them,
    each with why."""
    found = []
    for file in names:
        if not os.path.exists(os.path.join(made, file)):
            found.append(f"{file} is published, but was not made")
        elif not verify.same_bytes(os.path.join(made, file), os.path.join(published, file)):
            found.append(f"{file} differs from the published one: diffoscope {os.path.join(published, file)} "
                         f"{os.path.join(made, file)} shows how")
    for file in sorted(set(os.listdir(made)) - set(names)):
        found.append(f"{file} was made, but is not published")
    return found


def processes_of(uid):
    """The ids of the processes whose real, effective or saved user id is
    uid."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/status", encoding="utf-8") as status:
                ids = next(line.split()[1:4] for line in status if line.startswith("Uid:"))
        except (OSError, StopIteration):
            continue
        if str(uid) in ids:
            found.append(int(pid))
    return found


class Builder:
    """Where and as whom the release is made: as this process, in work, or
    as the user id uid, in a folder of work that only uid can write, with a
    home and a temporary folder of its own there."""

    def __init__(self, work, uid=None):
        self.uid = uid
        self.top = os.path.join(work, "builder") if uid is not None else work
        self.environment = {}
        if uid is None:
            return
        if os.geteuid() != 0:
            stop("--builder is for root: only root can make the release as another user")
        if processes_of(uid):
            stop(f"the user id {uid} is not one of the builder's own: processes {processes_of(uid)} run as it")
        # Only root writes in work; the builder passes through to its own.
        os.chmod(work, 0o711)
        os.makedirs(self.top, mode=0o700)
        for name in ("home", "tmp"):
            os.makedirs(os.path.join(self.top, name))
        self.environment = {"HOME": os.path.join(self.top, "home"), "TMPDIR": os.path.join(self.top, "tmp")}

    def hand_over(self):
        """Gives the builder's folder and all in it to the builder."""
        if self.uid is None:
            return
        for directory, subdirs, files in os.walk(self.top):
            for path in [directory] + [os.path.join(directory, name) for name in subdirs + files]:
                os.lchown(path, self.uid, self.uid)
        # The kernel checks every folder on the way, as the builder.
        if subprocess.run(self.command(["test", "-x", self.top]), cwd="/", check=False).returncode != 0:
            stop(f"the builder, user id {self.uid}, cannot enter {self.top}: each folder above it must let other "
                 "users through; give a --work folder (or a TMPDIR) that does")

    def command(self, command):
        if self.uid is None:
            return command
        # A process namespace of its own: when its first process ends, the
        # kernel ends every other, so that nothing the build started (a
        # wineserver, a browser) lives on as the builder's id.
        return ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc", "setpriv", f"--reuid={self.uid}",
                f"--regid={self.uid}", "--clear-groups", "--no-new-privs", "--", *command]

    def run(self, command, cwd, environment):
        say(" ".join(command))
        try:
            result = subprocess.run(self.command(command), cwd=cwd, env=dict(environment, **self.environment),
                                    check=False)
        except OSError as error:
            stop(f"cannot run {command[0]}: {error}")
        if result.returncode != 0:
            stop(f"failed: {' '.join(command)}: the release could not be made here, so nothing was compared")

    def take_over(self, made, work):
        """The folder of the files made, as this process may compare them:
        for the builder's, once none of its processes is left, a copy of its
        plain files in a folder of this process's own, read-only."""
        if self.uid is None:
            return made
        left = processes_of(self.uid)
        if left:
            stop(f"processes {left} of the builder, user id {self.uid}, outlived the build")
        taken = os.path.join(work, "made")
        try:
            verify.copy_plain(os.path.relpath(made, self.top), taken, below=self.top)
        except (OSError, ValueError) as error:
            stop(f"the files made cannot be taken over: {error}", DIFFERS)
        return taken


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("buildinfo")
    parser.add_argument("--source", default=source.HERE, help="the source to make the release from")
    parser.add_argument("--work", help="the folder to make the release in (new, or empty)")
    parser.add_argument("--builder", type=int, metavar="UID", help="the user id to make the release as (root only)")
    args = parser.parse_args()
    published = os.path.dirname(os.path.abspath(args.buildinfo))
    info_name = os.path.basename(args.buildinfo)
    try:
        name, version = source.identity(args.source)
        info = buildinfo_rules.read(args.buildinfo, name)
        problems = verify.published_problems(published, info, info_name)
        from_git = source.in_own_git(args.source)
        here = source.commit(args.source, from_git)
    except (OSError, ValueError, buildinfo_rules.BuildInfoError) as error:
        stop(str(error), DIFFERS)
    except source.SourceError as error:
        stop(str(error))
    for problem in problems:
        say(problem)
    if problems:
        stop(f"the files in {published} are not the release its build information describes", DIFFERS)
    commit = info["Commit"]
    if here != commit or version != info["Version"]:
        stop(f"this source is {name} {version} ({here}), the release {info['Source']} {info['Version']} "
             f"was made from {commit}: run this from that commit's source")
    if from_git and source.changes(args.source):
        stop("this source has uncommitted changes")
    compare_packages(info["Installed-Build-Depends"])

    work = args.work or tempfile.mkdtemp(prefix=f"{name}-{version}-reproduced.", dir=published)
    os.makedirs(work, exist_ok=True)
    if os.listdir(work):
        stop(f"{work} is not empty: give a new --work folder")
    builder = Builder(work, args.builder)
    target = os.path.join(builder.top, source.archive_top(name, version))
    try:
        source.copy(args.source, source.files(args.source, from_git), target)
    except (OSError, source.SourceError) as error:
        stop(f"the source cannot be copied: {error}")
    source.record(target, commit, info["Source-Date-Epoch"])
    builder.hand_over()
    who = f" as the user id {builder.uid}" if builder.uid is not None else ""
    say(f"making {name} {version} ({commit}) again in {target}{who}")
    environment = dict(os.environ, SOURCE_DATE_EPOCH=info["Source-Date-Epoch"], GIT_CEILING_DIRECTORIES=builder.top)
    # Each value is one argument of its own, which no shell or list splits.
    builder.run(["cmake", "--preset", "release", f"-DINTRO_MAINTAINER={info['Maintainer']}"], target, environment)
    builder.run(["cmake", "--workflow", "--preset", "release"], target, environment)

    names = verify.published_names(info, info_name)
    made = builder.take_over(os.path.join(target, "build", "release", "packages"), work)
    found = differences(made, published, names)
    for problem in found:
        say(problem)
    if found:
        return DIFFERS
    say(f"all {len(names)} files are the same as the published ones in {published}, byte for byte "
        f"(made in {made})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
