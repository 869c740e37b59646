#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Checks a published release against a commit of this repository.
It makes the release again, whoever made it; or checks a source archive
alone. RELEASING.md ("How it is checked") says what each step proves and
what each status means.

  verify.py release [--commit COMMIT] [--keep] [RELEASE_DIR]  (.ci/check-release)
  verify.py source ARCHIVE [--commit COMMIT | --buildinfo BUILDINFO]
"""

import argparse
import json
import os
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildinfo_rules  # noqa: E402
import dpkg  # noqa: E402
import published  # noqa: E402
import sandbox  # noqa: E402
import source  # noqa: E402
import source_archive  # noqa: E402

DIFFERS, CANNOT = 1, 2
# What of this environment reaches a sandbox; the rest (a token, an
# agent's socket) is not the build's.
KEPT = ("PATH", "LANG", "LANGUAGE")
NAME = ["verify.py"]
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Verdict(Exception):
    """The check ends with status: the lines that say why, after the log
    that shows it."""

    def __init__(self, status, *lines, log=()):
        super().__init__(*lines)
        self.status, self.log = status, log


def say(message, error=False):
    try:
        print(f"{NAME[0]}: {message}", file=sys.stderr if error else sys.stdout, flush=True)
    except OSError:  # a terminal that has gone
        pass


def differs(found, *conclusion):
    if found:
        raise Verdict(DIFFERS, *found, *conclusion)


def environment(**settings):
    return {**{key: os.environ[key] for key in KEPT if key in os.environ}, **settings}


def owned(path, what, within=False):
    """The real path of the folder path, what it is, once no user but root
    and this one could change it or a folder above it, nor (within) what it
    holds, as OpenSSH's StrictModes asks of a home. Others may add to a
    sticky folder above it (/tmp), but not move what is not theirs."""
    real = os.path.realpath(path)
    chain = [(real, within)]
    while chain[-1][0] != os.path.dirname(chain[-1][0]):
        chain.append((os.path.dirname(chain[-1][0]), False))
    if within:
        chain += [(os.path.join(folder, name), True) for folder, folders, files in os.walk(real)
                  for name in folders + files]
    for name, strict in chain:
        found = os.lstat(name)
        if found.st_uid not in (0, os.geteuid()):
            why = f"is the user id {found.st_uid}'s"
        elif (found.st_mode & 0o022 and not stat.S_ISLNK(found.st_mode)
              and (strict or not found.st_mode & stat.S_ISVTX)):
            why = f"may be written by others (mode {found.st_mode & 0o7777:04o})"
        else:
            continue
        raise Verdict(CANNOT, f"{what}, {real!a}, is refused: {name!a} {why}, so another user "
                              "could change what the check makes or reads there; give one that "
                              f"no user but {'root' if os.geteuid() == 0 else 'root and you'} "
                              "can change")
    return real


def check_source(args):
    commit = args.commit
    if args.buildinfo:
        try:
            commit = buildinfo_rules.read(args.buildinfo, source.identity()[0])["Commit"]
        except (ValueError, OSError) as error:
            raise Verdict(DIFFERS, str(error)) from None
    commit = source.resolve(source.HERE, commit)
    epoch = source.commit_time(source.HERE, commit)
    with tempfile.TemporaryDirectory() as work:
        try:
            differs(source_archive.problems(args.archive, source.HERE, commit, epoch,
                                            os.path.join(work, "made.tar.gz")))
        except OSError as error:
            raise Verdict(DIFFERS, f"{args.archive!a}: {error.strerror}") from None
    say(f"{args.archive} is byte for byte the archive of the commit {commit}")


class Commit:
    """The commit checked against: git's, or, in an unpacked source
    archive, the one it records, whose addresses are not known there."""

    def __init__(self, name, repo=source.HERE):
        self.repo, self.from_git, self.addresses = repo, source.in_own_git(repo), []
        if self.from_git:
            self.id = source.resolve(repo, name or "HEAD")
            self.epoch = source.commit_time(repo, self.id)
            self.addresses = source.addresses(repo, self.id)
        elif name:
            raise Verdict(CANNOT, f"{repo} is an unpacked source archive: --commit needs git")
        else:
            self.id = source.commit(repo, False)
            with open(os.path.join(repo, source.EPOCH_FILE), encoding="utf-8") as text:
                self.epoch = text.read().strip()


def agreement(folder, work, commit):
    """Copies the release, and finds its build information, SHA256SUMS and
    files agreeing, and its source archive the commit's, as made in
    work/source/."""
    release = os.path.join(work, "release")
    try:
        info_name, info = published.copy_release(folder, release, source.identity(commit.repo)[0])
    except (ValueError, OSError) as error:
        raise Verdict(DIFFERS, f"{folder}: {error}" if isinstance(error, OSError) else str(error),
                      "the release folder is refused before anything of it is used") from None
    say(f"copied the release into {release}")
    differs(published.problems(release, info, info_name), "the release's files disagree")
    archive, found = source.archive_name(info["Source"], info["Version"]), []
    if info["Commit"] != commit.id:
        found.append(f"{info_name} names the commit {info['Commit']}, not {commit.id}, which "
                     "this checks against")
    if info["Source-Date-Epoch"] != commit.epoch:
        found.append(f"{info_name}: Source-Date-Epoch {info['Source-Date-Epoch']} is not the "
                     f"time of its commit, {commit.epoch}, which a release takes")
    if archive not in info["Checksums-Sha256"]:
        found.append(f"the release holds no source archive {archive}")
    if commit.from_git and not found:
        os.mkdir(os.path.join(work, "source"), mode=0o700)
        found = source_archive.problems(os.path.join(release, archive), commit.repo, commit.id,
                                        commit.epoch, os.path.join(work, "source", archive))
    differs(found, f"the release is not the commit {commit.id}'s")
    say("the build information, SHA256SUMS and the files agree, and " + (
        f"{archive} is byte for byte the archive of the commit {commit.id}" if commit.from_git
        else f"{archive} is compared once this source, {commit.repo}, has made it again"))
    return release, info_name, info


def source_into(box, work, commit):
    """Puts the commit's source into the sandbox's folder, with the npm
    packages the tests use, and returns the source's path inside."""
    into = os.path.join(box.top, "source")
    os.makedirs(into)
    if commit.from_git:
        made = os.path.join(work, "source")
        subprocess.run(["tar", "-xzf", os.path.join(made, os.listdir(made)[0]), "-C", into],
                       check=True)
    else:
        tree = os.path.join(into, source.archive_top(*source.identity(commit.repo)))
        names = source.files(commit.repo, False)
        source.copy(commit.repo, names, tree)
        source.record(tree, names, commit.id, commit.epoch)
    tools = os.environ.get("INTRO_NPM_TOOLS") or npm_tools()
    if not os.path.isdir(os.path.join(tools, "node_modules")):
        raise Verdict(CANNOT, f"the tests' npm packages are not in {tools}: run "
                              ".ci/install-npm-tools, or name their folder in INTRO_NPM_TOOLS")
    # cp -a opens no file through a link, and no one else can swap one in.
    subprocess.run(["cp", "-a", "--no-target-directory", owned(tools, "INTRO_NPM_TOOLS", True),
                    os.path.join(box.top, "npm-tools")], check=True, env=sandbox.OUTSIDE)
    return box.path("source", os.listdir(into)[0])


def npm_tools():
    """Where .ci/install-npm-tools puts the tests' npm packages: the folder
    their pins name."""
    with open(os.path.join(source.HERE, "tests", "npm-tools", "package.json"),
              encoding="utf-8") as pins:
        return os.path.join(source.HERE, json.load(pins)["config"]["folder"])


def reproduction(boxes, work, release, info_name, info, commit):
    """Makes the release again in a sandbox, and compares what it packs,
    before any of its tests, with the published files."""
    box = sandbox.Sandbox(os.path.join(work, "reproduction"))
    boxes.append(box)
    inside = source_into(box, work, commit)
    box.give()
    # The first clue where a file then differs.
    recorded = info["Installed-Build-Depends"]
    here = dpkg.versions(recorded)
    differing = [name for name, version in recorded.items() if here.get(name) != version]
    for name in differing:
        say(f"{name} is {here.get(name, 'not installed')} here; the release was made with "
            f"{recorded[name]}")
    say(f"{len(differing)} package(s) differ from the release's: the files they make may differ"
        if differing else f"every one of the {len(recorded)} packages the release was made with "
        "is installed at its version")
    say(f"making {info['Source']} {info['Version']} ({commit.id}) again in {box.top}"
        + (f" as the user id {box.uid}" if box.uid else ""))
    steps = ('umask 0002 && cmake --preset release "-DINTRO_MAINTAINER=$1" "-DINTRO_NPM_TOOLS=$2" '
             "&& cmake --build --preset release && cmake --build --preset release-pack")
    if box.run(["sh", "-c", steps, "sh", info["Maintainer"], box.path("npm-tools")], inside,
               environment(TZ="Pacific/Kiritimati", LC_ALL="C.UTF-8",
                           SOURCE_DATE_EPOCH=commit.epoch, GIT_CEILING_DIRECTORIES=box.path())):
        raise Verdict(CANNOT, "the release could not be made here, so nothing was compared")
    made = os.path.join(work, "made")
    try:
        published.take(box.top, [*os.path.relpath(inside, box.path()).split(os.sep), "build",
                                 "release", "packages"], made)
    except (ValueError, OSError) as error:
        raise Verdict(DIFFERS, f"the files made cannot be taken over: {error}") from None
    names = [name for name in published.names(info, info_name) if name != published.SUMS]
    differs(published.differences(made, release, names),
            "the source archive and the build information do not make the published files again")
    say(f"the source archive and the build information make the {len(names)} files it packs "
        f"again, byte for byte (in {made}); reprotest compares SHA256SUMS, which tests seal")


def start_reprotest(boxes, work, release, info, commit):
    """Starts making the release once more, under reprotest's variations,
    in a sandbox, to compare it, SHA256SUMS too, with the published files;
    returns what reprotest_verdict() takes."""
    box = sandbox.Sandbox(os.path.join(work, "reprotest"), as_root=True)
    boxes.append(box)
    inside = source_into(box, work, commit)
    shutil.copytree(release, os.path.join(box.top, "control", "source-root", "build", "release",
                                          "packages"))
    box.give()
    # It cannot vary the user, which needs spare accounts it may sudo to:
    # the reproduction runs as another.
    vary = "-user_group" + ("" if box.fuse else ",-fileordering")
    if not box.fuse:
        say("not root, or no /dev/fuse: reprotest does not vary the file order (disorderfs)")
    build = (f"cmake --preset release -DINTRO_MAINTAINER={shlex.quote(info['Maintainer'])} "
             f"-DINTRO_NPM_TOOLS={box.path('npm-tools')} && cmake --workflow --preset release")
    log = os.path.join(work, "reprotest.log")
    # The release's test of its files' addresses finds no git in the
    # source: it takes the commit's from here.
    box.start(["reprotest", f"--vary={vary}", f"--min-cpus={os.cpu_count()}",
               f"--store-dir={box.path('store')}", f"--control-build={box.path('control')}",
               "-c", build, inside, "build/release/packages/*"], box.path(),
              environment(INTRO_COMMIT_ADDRESSES=" ".join(commit.addresses)), log)
    say(f"reprotest makes it again under its variations in {box.top}, its log in {log}")
    return box, log


def reprotest_verdict(box, log):
    """Waits for reprotest, and says what it found."""
    status = box.wait()
    if status:
        with open(log, encoding="utf-8", errors="replace") as text:
            lines = [line.rstrip("\n") for line in text if "setlocale: LC_ALL" not in line]
        failed = [line.split(" - ", 1)[1].rsplit(" (", 1)[0] for line in lines if " - " in line
                  and line.endswith(("(Failed)", "(Timeout)", "(Not Run)", "(SEGFAULT)"))]
        if status == DIFFERS:
            why = ("reprotest's build differs from the published files: diffoscope's report of "
                   "how ends its log, above")
        elif failed:
            why = ("the files made are the published ones, but these of their tests fail here "
                   f"under reprotest's variations: {', '.join(failed)}")
        else:
            why = "reprotest could not make the release here: its log, above, says why"
        raise Verdict(DIFFERS if status == DIFFERS else CANNOT, why, log=lines[-300:])
    say("reprotest made the same release under its variations")


def check_release(args):
    if not os.path.isdir(args.folder):
        raise Verdict(CANNOT, f"{args.folder!a} is not a folder")
    commit = Commit(args.commit)
    os.umask(0o077)  # what it makes is for its owner alone
    # Once its work is made, an interruption waits for the steps, or for
    # the work to be left.
    signal.pthread_sigmask(signal.SIG_BLOCK, SIGNALS)
    work = tempfile.mkdtemp(prefix="intro-release.")
    if os.geteuid() == 0:
        os.chmod(work, 0o711)  # each sandbox's user passes through to its own folder
    boxes = []
    try:
        try:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, SIGNALS)
            say(f"checking {args.folder!a}, working in {work}")
            release, info_name, info = agreement(args.folder, work, commit)
            # The two makes need nothing of each other: reprotest's goes on
            # while the reproduction's is compared.
            varied = start_reprotest(boxes, work, release, info, commit)
            reproduction(boxes, work, release, info_name, info, commit)
            reprotest_verdict(*varied)
        finally:
            signal.pthread_sigmask(signal.SIG_BLOCK, SIGNALS)
    except Verdict as verdict:
        if verdict.status == DIFFERS and not args.keep:
            verdict.args += ("run again with --keep to keep its work, and the files diffoscope "
                             "would compare, for a look",)
        raise
    finally:
        leave(boxes, work, args.keep)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, SIGNALS)


def leave(boxes, work, keep):
    """Ends the sandboxes, all they ran with them, and removes the work
    folder, with no interruption let in (a first one blocked, any other
    ignored) and with rm in a session of its own, out of reach of the
    terminal's Ctrl-C."""
    try:
        for box in boxes:
            box.end()
    finally:
        if keep:
            say(f"its work is kept in {work}")
        else:
            subprocess.run(["rm", "-rf", "--one-file-system", work], check=False,
                           start_new_session=True)


class Interrupted(Exception):
    pass


def interrupted(signum, _):
    # Once: the ending that follows must not be cut short by another.
    for other in SIGNALS:
        signal.signal(other, signal.SIG_IGN)
    raise Interrupted(signum)


def main(argv):
    """Runs the action argv names, release or source, on the rest of argv."""
    release = argparse.ArgumentParser(prog=".ci/check-release", description=__doc__.split("\n")[0])
    release.add_argument("--commit")
    release.add_argument("--keep", action="store_true", help="keep the work folder")
    release.add_argument("folder", nargs="?",
                         default=os.path.join(source.HERE, "build", "release", "packages"))
    archive = argparse.ArgumentParser(prog="verify.py source", description="Checks a source "
                                      "archive against a commit of this repository.")
    archive.add_argument("archive")
    given = archive.add_mutually_exclusive_group()
    given.add_argument("--commit", default="HEAD")
    given.add_argument("--buildinfo", help="the build information that names the commit")
    actions = {"release": (release, check_release), "source": (archive, check_source)}
    if argv[:1] not in [[action] for action in actions]:
        print(__doc__.split("\n\n")[-1].rstrip(), file=sys.stderr)
        return CANNOT
    parser, action = actions[argv[0]]
    args = parser.parse_args(argv[1:])
    if argv[0] == "release":
        NAME[0] = "check-release"
    for signum in SIGNALS:
        if signal.getsignal(signum) is not signal.SIG_IGN:
            signal.signal(signum, interrupted)
    try:
        # Nothing of the check is made where another user could move it.
        tempfile.tempdir = owned(tempfile.gettempdir(), "the temporary folder (TMPDIR)")
        action(args)
    except Interrupted as signum:
        say(f"interrupted by {signal.Signals(signum.args[0]).name}: what it ran has ended, and "
            "its work is " + ("kept" if getattr(args, "keep", False) else "removed"), True)
        return 128 + signum.args[0]
    except Verdict as verdict:
        for line in verdict.log:
            print(line, file=sys.stderr)
        for line in verdict.args:
            say(line if verdict.status == DIFFERS else f"cannot check here: {line}", True)
        return verdict.status
    except (published.CannotCopy, source_archive.CannotCompare, sandbox.SandboxError, OSError,
            source.SourceError, buildinfo_rules.CannotTell,
            subprocess.CalledProcessError) as error:
        say(f"cannot check here: {error}", True)
        return CANNOT
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
