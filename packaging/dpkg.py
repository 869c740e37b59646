# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""What dpkg knows of the packages installed here: the one place that runs
dpkg-query."""

import os
import re
import subprocess

# A package as dpkg-query names it, with its architecture where more than
# one is installed (libc6-dev:arm64 beside amd64's).
NAME = r"[a-z0-9][a-z0-9+.-]+(?::[a-z0-9][a-z0-9-]*)?"


def query(*args):
    result = subprocess.run(["dpkg-query", *args], capture_output=True, text=True, check=False)
    return result.returncode, result.stdout


def candidates(path):
    """The names dpkg may know path by: as given, resolved, and on a
    merged-/usr system with or without /usr."""
    found = []
    for name in (path, os.path.realpath(path)):
        found += [name, name[len("/usr") :] if name.startswith("/usr/") else "/usr" + name]
    return list(dict.fromkeys(found))


def owners(paths):
    """{path: the package that installed it, or None}, from one query."""
    names = {path: candidates(path) for path in paths}
    _, out = query("--search", *{name for found in names.values() for name in found})
    by_name = {}
    for line in out.splitlines():
        found = re.fullmatch(rf"({NAME}): (/.*)", line)
        if found:
            by_name[found.group(2)] = found.group(1)
    return {path: next((by_name[name] for name in found if name in by_name), None) for path, found in names.items()}


def package_info(package):
    fields = ["${binary:Package}", "${Version}", "${Architecture}", "${source:Package}", "${source:Version}",
              "${Built-Using}"]
    status, out = query("--show", "--showformat=" + "\\t".join(fields) + "\\n", package)
    if status != 0 or not out or out.count("\n") != 1:
        return None
    name, version, architecture, source, source_version, built_using = out.rstrip("\n").split("\t")
    return {
        # As the notices name it, and as dpkg does.
        "package": name.split(":")[0],
        "name": name,
        "version": version,
        "architecture": architecture,
        "source": source,
        "source_version": source_version,
        "built_using": dict(re.findall(r"([a-z0-9][a-z0-9.+-]*) \(= ([^)]+)\)", built_using)),
    }


def installed():
    """{package: {"version", "essential", "provides", "depends"}} of every
    package installed and configured here, named as dpkg-query names it;
    provides and depends are names alone, every alternative of Pre-Depends
    and Depends among them."""
    fields = ["${binary:Package}", "${Version}", "${Essential}", "${db:Status-Status}", "${Provides}",
              "${Pre-Depends}, ${Depends}"]
    _, out = query("--show", "--showformat=" + "\\t".join(fields) + "\\n")
    found = {}
    for line in out.splitlines():
        package, version, essential, status, provides, depends = line.split("\t")
        if status == "installed":
            found[package] = {"version": version, "essential": essential == "yes", "provides": names(provides),
                              "depends": names(depends)}
    return found


def names(relations):
    """The package names of a relation field, without their versions and
    architectures."""
    return re.findall(r"(?:^|[,|])\s*([a-z0-9][a-z0-9+.-]+)", relations)


def versions(packages):
    """{package: version} of those of packages that are installed."""
    _, out = query("--show", "--showformat=${binary:Package}\\t${Version}\\n", *packages)
    return dict(line.split("\t", 1) for line in out.splitlines() if "\t" in line)


def native_architecture():
    result = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True)
    return result.stdout.strip()
