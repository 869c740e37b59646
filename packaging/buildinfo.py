# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The release's build information, NAME-VERSION.buildinfo, in the spirit of
Debian's .buildinfo files: what anyone needs to make the same release files
again, byte for byte (RELEASING.md says what each field holds). Its packages
are those a Debian .buildinfo names (deb-buildinfo(5)), from dpkg's
database. buildinfo_rules.py reads one.
"""

import os

import checksums
import dpkg


def packages(tree):
    """{package: version} of every Essential package, build-essential and
    the build dependencies the tree declares, with all they depend on, each
    alternative and each package that provides a name among them, of every
    architecture installed: those installed here, as dpkg names them."""
    installed = dpkg.installed()
    by_name = {}
    for package, fields in installed.items():
        for name in [package.split(":")[0], *fields["provides"]]:
            by_name.setdefault(name, []).append(package)
    wanted = [*tree.build_depends, "build-essential"]
    wanted += [package for package, fields in installed.items() if fields["essential"]]
    found = set()
    while wanted:
        for package in by_name.get(wanted.pop().split(":")[0], []):
            if package not in found:
                found.add(package)
                wanted += installed[package]["depends"]
    return {package: installed[package]["version"] for package in sorted(found)}


def write(path, tree, commit, epoch):
    """Writes the build information of the release files beside path."""
    output = os.path.dirname(path)
    lines = ["Format: 1.0", f"Source: {tree.name}", f"Version: {tree.version}", f"Commit: {commit}",
             f"Source-Date-Epoch: {epoch}", f"Maintainer: {tree.maintainer}",
             f"Build-Architecture: {dpkg.native_architecture()}", "Installed-Build-Depends:"]
    depends = [f" {package} (= {version})" for package, version in packages(tree).items()]
    lines += [line + "," for line in depends[:-1]] + depends[-1:]
    lines.append("Checksums-Sha256:")
    for name in sorted(os.listdir(output)):
        file = os.path.join(output, name)
        lines.append(f" {checksums.sha256(file)} {os.path.getsize(file)} {name}")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
