#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Says what an executable is made of, from the linker's map of its link.

  notices.py write MANIFEST

writes, for the build tree MANIFEST describes, the third-party notices, the
bill of materials (sbom.py), and the files the link took from the system,
for the build to relink when one changes. Every source package the link
took code of needs an entry in COMPONENTS; code of one without is left out
with a warning, and PLATFORM.notices fails.
"""

import argparse
import dataclasses
import os
import re
import sys
import textwrap

import dpkg
import sbom
import source
from tree import Tree, fail


@dataclasses.dataclass(frozen=True)
class Component:
    """What the notices say of the code of one Debian source package."""

    name: str
    spdx: str
    # The texts of /usr/share/common-licenses to ship with a binary.
    licences: tuple = ()
    # Whether the LGPL's terms for a program linked statically apply.
    lgpl: bool = False
    # For a toolchain package that rebuilds another source package, that
    # one's name as its Built-Using gives it.
    rebuilds: str = None
    # A note on its copyright file.
    more: str = None


GLIBC = Component(
    "GNU C Library", "LGPL-2.1-or-later", ("LGPL-2.1",), lgpl=True,
    more=("A few of its files carry permissive licences of their own; its Debian copyright file, in "
          "THIRD-PARTY-NOTICES.txt, gives each."))
GCC = Component(
    "GCC runtime libraries (libstdc++, libgcc)", "GPL-3.0-or-later WITH GCC-exception-3.1", ("GPL-3",),
    more=("The GCC Runtime Library Exception, in its Debian copyright file in THIRD-PARTY-NOTICES.txt, "
          "lets a program compiled with GCC carry this code under terms of the program's own choosing."))
# Keyed by a pattern for the Debian source package's name. Debian's cross
# and MinGW-w64 toolchains rebuild glibc's and GCC's sources; those for the
# architectures of Debian's ports (riscv64 among them) under names ending in
# -ports.
COMPONENTS = {
    r"glibc": GLIBC,
    r"gcc-\d+": GCC,
    r"mingw-w64": Component(
        "mingw-w64 runtime", "ZPL-2.1",
        more=("Clause 2 of the ZPL-2.1 asks a binary to reproduce its notice, which its Debian copyright "
              "file in THIRD-PARTY-NOTICES.txt holds; a few of its files carry other permissive licences, "
              "each given there.")),
    r"llvm-toolchain-\d+": Component(
        "LLVM runtime libraries (libc++, libc++abi, compiler-rt's builtins)", "Apache-2.0 WITH LLVM-exception",
        ("Apache-2.0",),
        more=("The LLVM Exception to the Apache License 2.0, in its Debian copyright file in "
              "THIRD-PARTY-NOTICES.txt, lets code of these libraries that a compiled program embeds be passed "
              "on without the License's conditions on notices.")),
    r"wasi-libc": Component(
        "WASI libc, with parts of musl", "CC0-1.0 AND MIT AND BSD-2-Clause", ("CC0-1.0", "Apache-2.0"),
        more=("A few of its files carry other permissive licences (ISC, BSD-3-Clause, Apache-2.0, public "
              "domain); its Debian copyright file, in THIRD-PARTY-NOTICES.txt, gives each.")),
    r"cross-toolchain-base(-ports)?": dataclasses.replace(GLIBC, rebuilds="glibc"),
    r"gcc-\d+-cross(-ports)?": dataclasses.replace(GCC, rebuilds="gcc"),
    r"gcc-mingw-w64": dataclasses.replace(GCC, rebuilds="gcc"),
}
LICENCE_TITLES = {
    "LGPL-2.1": "GNU Lesser General Public License, version 2.1",
    "GPL-3": "GNU General Public License, version 3",
    "Apache-2.0": "Apache License, version 2.0",
    "CC0-1.0": "Creative Commons CC0 1.0 Universal",
}
COMMON_LICENCES = "/usr/share/common-licenses"


def linked_inputs(map_path, build_dir):
    """{file: set of archive members, or None for a whole object file} of
    everything the link took from outside the build."""
    build_dir = os.path.realpath(build_dir)
    taken = {}

    def take(path, member=None):
        path = os.path.normpath(path)
        if os.path.commonpath([os.path.realpath(path), build_dir]) == build_dir:
            return
        if member is None:
            taken.setdefault(path, None)
        else:
            taken.setdefault(path, set()).add(member)

    with open(map_path, encoding="utf-8", errors="surrogateescape") as text:
        for line in text:
            line = line.rstrip("\n")
            # Each archive member the link pulled in starts a line of its
            # own, as ARCHIVE(MEMBER), in the map's first section, whose
            # heading is in the linker's language (French, where LANGUAGE
            # asks for it): the line is known by its shape, as nothing else
            # in a map starts with an absolute path. LOAD, a keyword, is
            # never translated; the linker's own inputs have no path, and
            # archives count by the members taken from them.
            found = re.match(r"(/[^(]*\.a)\(([^)]*)\)", line)
            if found:
                take(found.group(1), found.group(2))
            elif line.startswith("LOAD /") and not re.search(r"\.a$|\.so(\.[0-9]+)*$", line):
                take(line[len("LOAD ") :])
            # LLVM's linker (wasm-ld) names, in a column of each section's
            # line, the input it took it from: FILE:(SECTION), or
            # ARCHIVE(MEMBER):(SECTION).
            found = re.match(r"\s+-?\s*[0-9a-f-]+\s+[0-9a-f]+\s+[0-9a-f]+\s+(/[^:(]*)(?:\(([^)]*)\))?:\(", line)
            if found:
                take(found.group(1), found.group(2))
    if not taken:
        fail(f"{map_path}: no input from outside the build: is this a GNU or LLVM linker map?")
    return taken


def analyse(map_path, build_dir):
    """(the link's source packages, each with its component, binary packages
    and files, sorted by name; what the notices cannot cover)."""
    packages, uncovered = {}, []
    taken = linked_inputs(map_path, build_dir)
    for path, package in dpkg.owners(taken).items():
        if package is None:
            uncovered.append(f"{path}, which no Debian package installed")
        else:
            packages.setdefault(package, {})[path] = taken[path]
    sources = {}
    for package in sorted(packages):
        info = dpkg.package_info(package)
        if info is None:
            fail(f"dpkg-query knows nothing of {package}")
        info["files"] = packages[package]
        component = next((entry for pattern, entry in COMPONENTS.items() if re.fullmatch(pattern, info["source"])),
                         None)
        found = sources.setdefault(info["source"], {"source": info["source"], "version": info["source_version"],
                                                    "component": component, "packages": [], "upstream": None})
        found["packages"].append(info)
        if component is None:
            uncovered.append(f"the source package {info['source']} "
                             f"(from {info['package']}: {', '.join(sorted(info['files']))})")
        elif component.rebuilds:
            upstream = [(name, version) for name, version in info["built_using"].items()
                        if name == component.rebuilds or re.fullmatch(component.rebuilds + r"-\d+", name)]
            if len(upstream) != 1:
                fail(f"{info['package']} does not say which {component.rebuilds} it was built from")
            found["upstream"] = upstream[0]
    return [found for _, found in sorted(sources.items()) if found["component"] is not None], uncovered


def source_line(found):
    line = f"{found['source']} {found['version']}"
    if found["upstream"]:
        line += f", built from {found['upstream'][0]} {found['upstream'][1]}"
    return line


def licence_text(path):
    """The lines of a copyright or licence file, without a byte-order mark:
    one that a file starts with (as a text of Unicode's does) would land
    in the middle of the notices."""
    with open(path, encoding="utf-8") as text:
        return text.read().replace("\ufeff", "").rstrip("\n").split("\n")


def heading(text, underline):
    return [text, underline * len(text)]


def paragraph(text, indent="", first=None):
    """text wrapped to 78 columns, each line indented, the first by first
    where that is given, and a blank line after it. Not at a hyphen: a file
    or package name (THIRD-PARTY-NOTICES.txt, libstdc++-12-dev) must stay
    whole to be found."""
    return textwrap.wrap(text, width=78, initial_indent=indent if first is None else first, subsequent_indent=indent,
                         break_on_hyphens=False) + [""]


def executable_of(tree):
    return os.path.basename(tree.plan["executable"]["archive"])


def lgpl_terms(found, tree):
    library = found["component"].name
    executable = executable_of(tree)
    name, version = found["upstream"] or (found["source"], found["version"])
    lines = heading(f"Relinking {executable} with a modified {library}", "-") + [""]
    lines += paragraph(
        f"{executable} is linked statically with the {library}, which is under the GNU Lesser "
        "General Public License, version 2.1 or later (LGPL). Under its section 6 you may change the "
        f"library and link {executable} again with your version, and you are entitled to the "
        "source of both.")
    lines += paragraph(f"The library's source is Debian's source package {name} at version {version}, "
                       "exactly. On Debian, with source repositories enabled:", "  ", "- ")
    lines += [f"      apt-get source {name}={version}", ""]
    more = "Debian also keeps every version of its source packages in its snapshot archive."
    if found["upstream"]:
        more += (f" The package that installed the library, {found['source']} {found['version']}, "
                 f"builds that source for this architecture; its own source holds the build rules only.")
        if found["source"].startswith("cross-toolchain-base"):
            more += (" Debian builds that cross library once for its release and does not update it with "
                     "the point releases, as it updates the C library of the architectures it publishes.")
    lines += paragraph(more, "  ")
    lines += paragraph(
        f"The source of {executable} is {source.archive_name(tree.name, tree.version)}, published with this release. To "
        f"relink {executable}, install your modified library's static form (libc.a and its start "
        "files crt1.o, crti.o and crtn.o) where the compiler takes them from, for instance as a Debian "
        "package built from the source above with your changes; then unpack the source archive and "
        "run, in its folder:", "  ", "- ")
    lines += [f"      {tree.relink_command}", ""]
    lines += paragraph("The executable this builds is linked statically with the library you installed.", "  ")
    return lines


def notices(covered, tree):
    lines = heading(f"Third-party notices of {tree.name} {tree.version} for {tree.platform}", "=") + [""]
    lines += paragraph(
        f"intro is free software under the MIT licence: see LICENSE. Its executable, {executable_of(tree)}, "
        "also holds code of the components below, linked into it statically when it was built. The "
        "list is what the linker took, from its map of that link: each object file and archive member, "
        "and the Debian package that installed it. Each component's copyright and licence follow, as "
        "Debian's copyright files and common licences on the build machine give them.")
    for number, found in enumerate(covered, 1):
        component = found["component"]
        lines += [f"{number}. {component.name}", f"   Licence: {component.spdx}",
                  f"   Debian source package: {source_line(found)}", "   Debian packages and what was taken from them:"]
        for package in found["packages"]:
            lines.append(f"     {package['package']} {package['version']}:")
            for path, members in sorted(package["files"].items()):
                count = len(members or ())
                lines.append(f"       {path}" if members is None else
                             f"       {path} ({count} {'member' if count == 1 else 'members'})")
        lines.append("")
    for found in covered:
        if found["component"].lgpl:
            lines += lgpl_terms(found, tree)
    licences = []
    for number, found in enumerate(covered, 1):
        component = found["component"]
        # Once each: packages of one source often install the same file,
        # as a link or a copy of it.
        copyrights = {}
        for package in found["packages"]:
            path = f"/usr/share/doc/{package['package']}/copyright"
            with open(path, "rb") as data:
                copyrights.setdefault(data.read(), (os.path.realpath(path), path))
        for real, path in sorted(copyrights.values()):
            lines += heading(f"{number}. {component.name}: copyright and licence", "-") + [""]
            if component.more:
                lines += paragraph(component.more)
            lines += [f"(Debian's {path})", ""] + licence_text(real) + [""]
        licences += [name for name in component.licences if name not in licences]
    for name in licences:
        lines += heading(LICENCE_TITLES[name], "-")
        lines += ["", f"({COMMON_LICENCES}/{name})", ""] + licence_text(f"{COMMON_LICENCES}/{name}") + [""]
    return lines


def write_inputs(path, taken):
    """One line per file the link took from the system: its modification
    time and size, then its path. Rewritten only when it changes, so that
    what reads it sees a change only when there is one."""
    text = "".join(f"{int(os.stat(name).st_mtime)} {os.stat(name).st_size} {name}\n" for name in sorted(taken))
    if os.path.exists(path):
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["write"])
    parser.add_argument("manifest")
    tree = Tree(parser.parse_args().manifest)
    covered, uncovered = analyse(tree.map, tree.build_dir)
    for entry in uncovered:
        print(f"notices.py: warning: the link takes code of {entry}, and no notice is known for it: "
              "give its source package an entry in COMPONENTS", file=sys.stderr)
    with open(tree.notices, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(line.rstrip() for line in notices(covered, tree)))
    program = {key: getattr(tree, key) for key in ("name", "version", "description", "licence", "copyright", "platform")}
    sbom.write(tree.sbom, sbom.document(program, covered, os.path.join(tree.build_dir, executable_of(tree))))
    write_inputs(tree.link_inputs, linked_inputs(tree.map, tree.build_dir))


if __name__ == "__main__":
    sys.exit(main())
