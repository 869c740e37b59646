#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Makes a published release of intro again and compares every file it
makes, byte for byte, with the published one: RELEASING.md ("Reproducing
and verifying a release") says how to run it and what its status proves.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildinfo_rules  # noqa: E402
import dpkg  # noqa: E402
import source  # noqa: E402
import verify  # noqa: E402

DIFFERS, CANNOT = 1, 2
# The rest of the environment (a token, an agent's socket) is not the build's.
KEPT = ("PATH", "HOME", "TMPDIR", "LANG", "LANGUAGE", "TZ", "CI", "TERM")
# The builder's ids: from the range systemd leaves for such accounts.
IDS = range(61184, 65520)
# The namespace's first process stays root and waits, so that the whole
# namespace dies with it when this ends it; the command runs as the builder.
NAMESPACE = ('u=$1 && shift && setpriv --reuid="$u" --regid="$u" --clear-groups --no-new-privs '
             '-- "$@"; exit $?')


class Stop(Exception):
    def __init__(self, message, status=CANNOT):
        super().__init__(message)
        self.status = status


class Interrupted(Exception):
    pass


def say(message):
    try:
        print(f"reproduce.py: {message}", flush=True)
    except OSError:  # a terminal that has gone
        pass


def compare_packages(recorded):
    here = dpkg.versions(recorded)
    differing = [name for name, version in recorded.items() if here.get(name) != version]
    for name in differing:
        say(f"{name} is {here.get(name, 'not installed')} here; the release was made with "
            f"{recorded[name]}")
    say(f"{len(differing)} package(s) differ from the release's: the files they make may differ"
        if differing else f"every one of the {len(recorded)} packages the release was made with is "
        "installed at its version")


def differences(made, published, names):
    found = []
    for file in names:
        ours, theirs = os.path.join(made, file), os.path.join(published, file)
        if not os.path.exists(ours):
            found.append(f"{file} is published, but was not made")
        elif not verify.same_bytes(ours, theirs):
            found.append(f"{file} differs from the published one: diffoscope {theirs} {ours} "
                         "shows how")
    unlisted = sorted(set(os.listdir(made)) - set(names))
    return found + [f"{file!a} was made, but is not published" for file in unlisted]


def processes_of(uid):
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


def known(database, key):
    found = subprocess.run(["getent", database, str(key)], capture_output=True, check=False)
    return found.returncode == 0


def account(command):
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise Stop(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")


class Builder:
    """Where and as whom the release is made: as this process, in work; or,
    with as_builder, as an account of its own that no process shares, so
    that end() can find and remove all it leaves, and take_over() copies
    what it made where it cannot reach."""

    def __init__(self, work, as_builder):
        self.top = os.path.join(work, "builder") if as_builder else work
        self.as_builder, self.uid, self.name, self.process = as_builder, None, None, None
        self.ended, self.made = False, []
        self.environment = {key: value for key, value in os.environ.items()
                            if key in KEPT or key.startswith("LC_")}

    def setpriv(self, *command):
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.uid}", "--clear-groups",
                *command]

    def start(self, work):
        if not self.as_builder:
            return
        if os.geteuid() != 0:
            raise Stop("--as-builder is for root: only root can make the release as another user")
        free = (uid for uid in random.SystemRandom().sample(IDS, 100)
                if not any(known(database, key) for database in ("passwd", "group")
                           for key in (uid, f"intro-builder-{uid}")) and not processes_of(uid))
        self.uid = next(free, None)
        if self.uid is None:
            raise Stop("no user id is free for the reproduction's builder")
        self.name, uid = f"intro-builder-{self.uid}", str(self.uid)
        limits = ("-K", f"SYS_GID_MAX={IDS[-1]}", "-K", f"SYS_UID_MAX={IDS[-1]}")
        self.add("group", ["groupadd", "--system", *limits, "--gid", uid, self.name])
        self.add("passwd", ["useradd", "--system", *limits, "--uid", uid, "--gid", uid,
                            "--no-create-home", "--home-dir", os.path.join(self.top, "home"),
                            "--shell", "/usr/sbin/nologin", self.name])
        # The builder passes through work, which root alone writes, to its own.
        os.chmod(work, 0o711)
        for name in ("home", "tmp"):
            os.makedirs(os.path.join(self.top, name), mode=0o700)
        self.environment.update(HOME=os.path.join(self.top, "home"),
                                TMPDIR=os.path.join(self.top, "tmp"))

    def add(self, database, command):
        # Recorded before it runs: end() removes it if it is there, so an
        # interruption as the command returns cannot leave it behind.
        self.made.append(database)
        try:
            account(command)
        except Stop:
            self.made.remove(database)
            raise

    def hand_over(self):
        if self.uid is None:
            return
        for directory, subdirs, files in os.walk(self.top):
            for path in [directory] + [os.path.join(directory, name) for name in subdirs + files]:
                os.lchown(path, self.uid, self.uid)
        # The kernel checks every folder on the way, as the builder.
        if subprocess.run(self.setpriv("test", "-x", self.top), cwd="/", check=False).returncode:
            raise Stop(f"the builder, user id {self.uid}, cannot enter {self.top}: each folder "
                       "above it must let other users through; give a --work folder (or a TMPDIR) "
                       "that does")

    def run(self, command, cwd, environment):
        say(" ".join(command))
        wrapped = command if self.uid is None else [
            "unshare", "--pid", "--fork", "--kill-child", "--mount-proc",
            "sh", "-c", NAMESPACE, "sh", str(self.uid), *command]
        try:
            self.process = subprocess.Popen(
                wrapped, cwd=cwd, env=dict(environment, **self.environment),
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                start_new_session=True)
        except OSError as error:
            raise Stop(f"cannot run {command[0]}: {error}") from None
        with self.process.stdout:
            for line in self.process.stdout:
                try:
                    sys.stdout.buffer.write(line)
                    sys.stdout.flush()
                except OSError:  # a terminal that has gone
                    pass
        if self.process.wait() != 0:
            raise Stop(f"failed: {' '.join(command)}: the release could not be made here, so "
                       "nothing was compared")
        self.process = None

    def remove_files(self):
        own, found, stays = os.path.realpath(self.top), [], []
        for folder in ("/tmp", "/var/tmp", "/dev/shm"):
            for directory, subdirs, files in os.walk(folder):
                subdirs[:] = [name for name in subdirs
                              if os.path.realpath(os.path.join(directory, name)) != own]
                found += [os.path.join(directory, name) for name in subdirs + files]
        for path in reversed(found):
            try:
                if os.lstat(path).st_uid == self.uid:
                    folder = os.path.isdir(path) and not os.path.islink(path)
                    (os.rmdir if folder else os.unlink)(path)
            except FileNotFoundError:
                pass
            except OSError as error:
                stays.append(f"{path!a} ({error.strerror})")
        return stays

    def end(self):
        if self.process is not None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
            self.process = None
        if self.uid is None or self.ended:
            return
        if "passwd" in self.made:
            # kill(-1) as the builder reaches every process of its own.
            for _ in range(100):
                if not processes_of(self.uid):
                    break
                subprocess.run(self.setpriv("kill", "-KILL", "--", "-1"), stderr=subprocess.DEVNULL,
                               check=False)
                time.sleep(0.1)
            left, stays = processes_of(self.uid), self.remove_files()
            if left or stays:
                raise Stop(f"the builder {self.name} left processes {left} and files "
                           f"{', '.join(stays)}: its account stays")
        # userdel takes the user's group with it, where its name is the user's.
        for database, remove in (("passwd", "userdel"), ("group", "groupdel")):
            if database in self.made and known(database, self.name):
                account([remove, self.name])
        self.ended = True
        say(f"the builder {self.name} has ended: none of its processes, files outside its folder "
            "or account is left")

    def take_over(self, made, work):
        if self.uid is None:
            return made
        taken = os.path.join(work, "made")
        os.makedirs(taken, mode=0o700)
        try:
            if os.path.realpath(made) != made:
                raise ValueError(f"{made} is not the builder's folder: a part of it is a link")
            directory = os.open(made, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
            try:
                for name in os.listdir(directory):
                    verify.copy_plain(directory, name, taken, buildinfo_rules.LIMITS["bytes"])
            finally:
                os.close(directory)
        except (OSError, ValueError) as error:
            raise Stop(f"the files made cannot be taken over: {error}", DIFFERS) from None
        return taken


def reproduce(args, builder, published, info_name):
    name, version = source.identity(args.source)
    try:
        info = buildinfo_rules.read(args.buildinfo, name)
    except (OSError, buildinfo_rules.BuildInfoError) as error:
        raise Stop(str(error), DIFFERS) from None
    problems = verify.published_problems(published, info, info_name)
    for problem in problems:
        say(problem)
    if problems:
        raise Stop(f"the files in {published} are not the release its build information describes",
                   DIFFERS)
    from_git = source.in_own_git(args.source)
    here, commit = source.commit(args.source, from_git), info["Commit"]
    if here != commit or version != info["Version"]:
        raise Stop(f"this source is {name} {version} ({here}), the release {info['Source']} "
                   f"{info['Version']} was made from {commit}: run this from that commit's source")
    if from_git and source.changes(args.source):
        raise Stop("this source has uncommitted changes")
    compare_packages(info["Installed-Build-Depends"])

    target = os.path.join(builder.top, source.archive_top(name, version))
    source.copy(args.source, source.files(args.source, from_git), target)
    source.record(target, commit, info["Source-Date-Epoch"])
    tools = os.environ.get("INTRO_NPM_TOOLS", os.path.join(source.HERE, "build", "npm-tools"))
    if os.path.isdir(tools):
        # The builder's own copy: the clone may be where it cannot enter.
        shutil.copytree(tools, os.path.join(builder.top, "npm-tools"), symlinks=True)
        tools = os.path.join(builder.top, "npm-tools")
    builder.hand_over()
    who = f" as {builder.name}" if builder.name else ""
    say(f"making {name} {version} ({commit}) again in {target}{who}")
    environment = dict(SOURCE_DATE_EPOCH=info["Source-Date-Epoch"],
                       GIT_CEILING_DIRECTORIES=builder.top, INTRO_NPM_TOOLS=tools)
    # Each value is one argument of its own, which no shell or list splits.
    builder.run(["cmake", "--preset", "release", f"-DINTRO_MAINTAINER={info['Maintainer']}"],
                target, environment)
    builder.run(["cmake", "--workflow", "--preset", "release"], target, environment)
    builder.end()

    names = verify.published_names(info, info_name)
    made = builder.take_over(os.path.join(target, "build", "release", "packages"), args.work)
    found = differences(made, published, names)
    for problem in found:
        say(problem)
    if not found:
        say(f"all {len(names)} files are the same as the published ones in {published}, byte for "
            f"byte (made in {made})")
    return DIFFERS if found else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("buildinfo")
    parser.add_argument("--source", default=source.HERE, help="the source to make the release from")
    parser.add_argument("--work", help="the folder to make the release in (new, or empty)")
    parser.add_argument("--as-builder", action="store_true",
                        help="make the release as an account of its own (root)")
    args = parser.parse_args()
    published = os.path.dirname(os.path.abspath(args.buildinfo))
    info_name = os.path.basename(args.buildinfo)

    def interrupted(signum, _):
        # Once: the ending that follows must not be cut short by another.
        for other in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(other, signal.SIG_IGN)
        raise Interrupted(signum)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupted)
    status, builder = 0, None
    try:
        args.work = os.path.abspath(
            args.work or tempfile.mkdtemp(prefix=f"{info_name}.reproduced.", dir=published))
        os.makedirs(args.work, exist_ok=True)
        if os.listdir(args.work):
            raise Stop(f"{args.work} is not empty: give a new --work folder")
        builder = Builder(args.work, args.as_builder)
        builder.start(args.work)
        status = reproduce(args, builder, published, info_name)
    except Interrupted as signum:
        say(f"interrupted by {signal.Signals(signum.args[0]).name}: the release was not made again")
        status = 128 + signum.args[0]
    except Stop as stopped:
        say(str(stopped))
        status = stopped.status
    except (OSError, source.SourceError) as error:
        say(f"cannot make the release here: {error}")
        status = CANNOT
    finally:
        try:
            if builder is not None:
                builder.end()
        except Stop as stopped:
            say(str(stopped))
            status = CANNOT
    return status


if __name__ == "__main__":
    sys.exit(main())
