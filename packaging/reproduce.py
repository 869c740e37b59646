#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Makes a published release of intro again and compares every file it
makes, byte for byte, with the published file of that name.

  reproduce.py BUILDINFO [--work DIR]

BUILDINFO is the release's build information (NAME-VERSION.buildinfo), in
the folder of the published files. Run this from the source it is part of:
a git work tree at the release's commit (a clone at its tag), or the
unpacked source archive of that release once it has been checked against
the tagged commit (packaging/verify.py source, in a clone).

It checks the build information's fields, each against its rule, and that
SHA256SUMS, the build information and the published files agree; says which
installed Debian packages differ from the versions the release was made
with (the files may then differ too); copies the source into DIR (a new
folder beside BUILDINFO unless given); makes the release there with the
recorded time and maintainer, by the release preset, tests included; and
compares each file made with the published one. It exits with status 0
when every published file was made again the same, 1 otherwise.
"""

import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildinfo  # noqa: E402
import dpkg  # noqa: E402
import source  # noqa: E402
import verify  # noqa: E402


def say(message):
    print(f"reproduce.py: {message}", flush=True)


def stop(message):
    sys.exit(f"reproduce.py: {message}")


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
        elif not filecmp.cmp(os.path.join(made, file), os.path.join(published, file), shallow=False):
            found.append(f"{file} differs from the published one: diffoscope {os.path.join(published, file)} "
                         f"{os.path.join(made, file)} shows how")
    for file in sorted(set(os.listdir(made)) - set(names)):
        found.append(f"{file} was made, but is not published")
    return found


def run(command, cwd, environment):
    say(" ".join(command))
    if subprocess.run(command, cwd=cwd, env=environment, check=False).returncode != 0:
        stop(f"failed: {' '.join(command)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("buildinfo")
    parser.add_argument("--work", help="the folder to make the release in (new, or empty)")
    args = parser.parse_args()
    published = os.path.dirname(os.path.abspath(args.buildinfo))
    try:
        name, version = source.identity()
        info = buildinfo.read(args.buildinfo, name)
        problems = verify.published_problems(published, info, os.path.basename(args.buildinfo))
        from_git = source.in_own_git(source.HERE)
        here = source.commit(source.HERE, from_git)
    except (OSError, ValueError, buildinfo.BuildInfoError, source.SourceError) as error:
        stop(str(error))
    for problem in problems:
        say(problem)
    if problems:
        stop(f"the files in {published} are not the release its build information describes")
    commit = info["Commit"]
    if here != commit or version != info["Version"]:
        stop(f"this source is {name} {version} ({here}), the release {info['Source']} {info['Version']} "
             f"was made from {commit}")
    if from_git and source.changes(source.HERE):
        stop("this source has uncommitted changes")
    compare_packages(info["Installed-Build-Depends"])

    work = args.work or tempfile.mkdtemp(prefix=f"{name}-{version}-reproduced.", dir=published)
    os.makedirs(work, exist_ok=True)
    if os.listdir(work):
        stop(f"{work} is not empty: give a new --work folder")
    target = os.path.join(work, f"{name}-{version}")
    try:
        source.copy(source.HERE, source.files(source.HERE, from_git), target)
    except (OSError, source.SourceError) as error:
        stop(f"the source cannot be copied: {error}")
    source.record(target, commit, info["Source-Date-Epoch"])
    say(f"making {name} {version} ({commit}) again in {target}")
    environment = dict(os.environ, SOURCE_DATE_EPOCH=info["Source-Date-Epoch"], GIT_CEILING_DIRECTORIES=work)
    # Each value is one argument of its own, which no shell or list splits.
    run(["cmake", "--preset", "release", f"-DINTRO_MAINTAINER={info['Maintainer']}"], target, environment)
    run(["cmake", "--workflow", "--preset", "release"], target, environment)

    made = os.path.join(target, "build", "release", "packages")
    names = verify.published_names(info, os.path.basename(args.buildinfo))
    found = differences(made, published, names)
    for problem in found:
        say(problem)
    if found:
        return 1
    say(f"all {len(names)} files are the same as the published ones in {published}, byte for byte "
        f"(made in {made})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
