#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Says what an executable is made of, from the linker's map of its link.
This module owns the notices' text, which ships, and decides what the
executable's bill of materials says (its form is sbom.py's), which ships
too and which the Debian package's Built-Using and the checks read.

  notices.py write MANIFEST
      writes the executable's third-party notices, its bill of materials
      (the source packages, the binary packages at their versions), and the
      list of the files the link took from the system, each with its time
      and size, which the build compares to relink when one changes
  notices.py check MANIFEST [--map MAP]
      fails unless the notices name, at the versions installed now, every
      Debian package and source package whose code the link took (or, with
      --map, the link that MAP records)

MANIFEST is the build tree's intro-manifest.json (cmake/Manifest.cmake):
it names the map, the files to write and what the notices say of the
executable.

What the link took is every object file it loaded and every archive member
it pulled in, as the map lists them (GNU ld's, or LLVM's for wasm-ld),
but for the build's own objects (those
named relative to the build tree or inside it) and shared libraries, which
are not copied into the executable. dpkg says which package installed each
file. Every source package found must have an entry in COMPONENTS below,
which gives its licence and the texts that must travel with a binary; code
of a package without one, or of no package, is left out of the notices with
a warning, and `check` fails on it.

Needs dpkg-query (Debian's dpkg).
"""

import argparse
import os
import re
import sys
import textwrap

import dpkg
import sbom
import source
from tree import Tree


class Component:
    """What the notices say of the code of one Debian source package."""

    def __init__(self, name, spdx, licences=(), lgpl=False, rebuilds=None, more=None):
        self.name = name
        self.spdx = spdx
        # Texts from /usr/share/common-licenses that the licence asks to ship
        # with a binary and that the package's copyright file only refers to.
        self.licences = licences
        # The LGPL's terms for a program linked statically with the library.
        self.lgpl = lgpl
        # For a toolchain package that rebuilds another source package under a
        # name of its own: that package's name, as its Built-Using gives it.
        self.rebuilds = rebuilds
        self.more = more


GLIBC = Component(
    "GNU C Library",
    "LGPL-2.1-or-later",
    licences=("LGPL-2.1",),
    lgpl=True,
    more=("A few of its files carry permissive licences of their own; its Debian copyright file, in "
          "THIRD-PARTY-NOTICES.txt, gives each."),
)
GCC = Component(
    "GCC runtime libraries (libstdc++, libgcc)",
    "GPL-3.0-or-later WITH GCC-exception-3.1",
    licences=("GPL-3",),
    more=(
        "The GCC Runtime Library Exception, in its Debian copyright file in THIRD-PARTY-NOTICES.txt, "
        "lets a program compiled with GCC carry this code under terms of the program's own choosing."
    ),
)
MINGW = Component(
    "mingw-w64 runtime",
    "ZPL-2.1",
    more=(
        "Clause 2 of the ZPL-2.1 asks a binary to reproduce its notice, which its Debian copyright "
        "file in THIRD-PARTY-NOTICES.txt holds; a few of its files carry other permissive licences, "
        "each given there."
    ),
)

LLVM = Component(
    "LLVM runtime libraries (libc++, libc++abi, compiler-rt's builtins)",
    "Apache-2.0 WITH LLVM-exception",
    licences=("Apache-2.0",),
    more=("The LLVM Exception to the Apache License 2.0, in its Debian copyright file in "
          "THIRD-PARTY-NOTICES.txt, lets code of these libraries that a compiled program embeds be passed on "
          "without the License's conditions on notices."),
)
WASI_LIBC = Component(
    "WASI libc, with parts of musl",
    "CC0-1.0 AND MIT AND BSD-2-Clause",
    licences=("CC0-1.0", "Apache-2.0"),
    more=("A few of its files carry other permissive licences (ISC, BSD-3-Clause, Apache-2.0, public "
          "domain); its Debian copyright file, in THIRD-PARTY-NOTICES.txt, gives each."),
)

# Keyed by a pattern for the Debian source package's name.
COMPONENTS = {
    r"glibc": GLIBC,
    r"gcc-\d+": GCC,
    r"mingw-w64": MINGW,
    r"llvm-toolchain-\d+": LLVM,
    r"wasi-libc": WASI_LIBC,
    # Debian's cross and MinGW-w64 toolchains rebuild those sources; those
    # for the architectures of Debian's ports (riscv64 among them) under
    # names ending in -ports.
    r"cross-toolchain-base(-ports)?": Component(GLIBC.name, GLIBC.spdx, GLIBC.licences, True, "glibc", GLIBC.more),
    r"gcc-\d+-cross(-ports)?": Component(GCC.name, GCC.spdx, GCC.licences, False, "gcc", GCC.more),
    r"gcc-mingw-w64": Component(GCC.name, GCC.spdx, GCC.licences, False, "gcc", GCC.more),
}

LICENCE_TITLES = {
    "LGPL-2.1": "GNU Lesser General Public License, version 2.1",
    "GPL-3": "GNU General Public License, version 3",
    "Apache-2.0": "Apache License, version 2.0",
    "CC0-1.0": "Creative Commons CC0 1.0 Universal",
}

COMMON_LICENCES = "/usr/share/common-licenses"
SHARED_LIBRARY = re.compile(r"\.so(\.[0-9]+)*$")


def fail(message):
    sys.exit(f"notices.py: {message}")


def linked_inputs(map_path, build_dir):
    """{file: set of archive members, or None for a whole object file} of
    everything the link took from outside the build."""
    build_dir = os.path.realpath(build_dir)

    def outside(path):
        if not os.path.isabs(path):
            return False
        return os.path.commonpath([os.path.realpath(path), build_dir]) != build_dir

    taken = {}
    with open(map_path, encoding="utf-8", errors="surrogateescape") as text:
        for line in text:
            line = line.rstrip("\n")
            # Each archive member the link pulled in starts a line of its
            # own, as ARCHIVE(MEMBER), in the map's first section. That
            # section's heading is in the linker's language (French, where
            # LANGUAGE asks for it), so the line is known by its shape alone:
            # nothing else in a map starts with an absolute path.
            found = re.match(r"(/[^(]*\.a)\(([^)]*)\)", line)
            if found:
                path, member = os.path.normpath(found.group(1)), found.group(2)
                if outside(path):
                    taken.setdefault(path, set()).add(member)
                continue
            # LOAD is a keyword of the linker's, never translated.
            if line.startswith("LOAD "):
                path = line[len("LOAD ") :]
                # The linker's own inputs ("linker stubs", "dll stuff") have no
                # path; archives count by the members taken from them.
                if not os.path.isabs(path) or path.endswith(".a") or SHARED_LIBRARY.search(path):
                    continue
                path = os.path.normpath(path)
                if outside(path):
                    taken.setdefault(path, None)
                continue
            # LLVM's linker (wasm-ld) names, in a column of each section's
            # line, the input it took it from: FILE:(SECTION), or
            # ARCHIVE(MEMBER):(SECTION).
            found = re.match(r"\s+-?\s*[0-9a-f-]+\s+[0-9a-f]+\s+[0-9a-f]+\s+(/[^:(]*)(?:\(([^)]*)\))?:\(", line)
            if found:
                path = os.path.normpath(found.group(1))
                if outside(path):
                    if found.group(2) is None:
                        taken.setdefault(path, None)
                    else:
                        taken.setdefault(path, set()).add(found.group(2))
    if not taken:
        fail(f"{map_path}: no input from outside the build: is this a GNU or LLVM linker map?")
    return taken


def component_of(source):
    for pattern, component in COMPONENTS.items():
        if re.fullmatch(pattern, source):
            return component
    return None


def analyse(map_path, build_dir):
    """(the link's source packages, each with its component, binary packages
    and files, sorted by name; what the notices cannot cover)."""
    packages = {}
    uncovered = []
    taken = linked_inputs(map_path, build_dir)
    owners = dpkg.owners(taken)
    for path, members in taken.items():
        package = owners[path]
        if package is None:
            uncovered.append(f"{path}, which no Debian package installed")
        else:
            packages.setdefault(package, {})[path] = members
    sources = {}
    for package in sorted(packages):
        info = dpkg.package_info(package)
        if info is None:
            fail(f"dpkg-query knows nothing of {package}")
        info["files"] = packages[package]
        source = sources.setdefault(
            info["source"],
            {
                "source": info["source"],
                "version": info["source_version"],
                "component": component_of(info["source"]),
                "packages": [],
                "upstream": None,
            },
        )
        source["packages"].append(info)
        component = source["component"]
        if component is None:
            uncovered.append(f"the source package {info['source']} "
                             f"(from {info['package']}: {', '.join(sorted(info['files']))})")
        elif component.rebuilds:
            upstream = [(name, version) for name, version in info["built_using"].items()
                        if name == component.rebuilds or re.fullmatch(component.rebuilds + r"-\d+", name)]
            if len(upstream) != 1:
                fail(f"{info['package']} does not say which {component.rebuilds} it was built from")
            source["upstream"] = upstream[0]
    covered = [source for name, source in sorted(sources.items()) if source["component"] is not None]
    return covered, uncovered


def describe_files(files):
    parts = []
    for path in sorted(files):
        members = files[path]
        if members is None:
            parts.append(path)
        else:
            count = len(members)
            parts.append(f"{path} ({count} {'member' if count == 1 else 'members'})")
    return parts


def source_line(source):
    line = f"{source['source']} {source['version']}"
    if source["upstream"]:
        line += f", built from {source['upstream'][0]} {source['upstream'][1]}"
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
    where that is given, and a blank line after it."""
    first = indent if first is None else first
    # Not at a hyphen: a file or package name (THIRD-PARTY-NOTICES.txt,
    # libstdc++-12-dev) must stay whole to be found.
    return textwrap.wrap(text, width=78, initial_indent=first, subsequent_indent=indent,
                         break_on_hyphens=False) + [""]


def lgpl_terms(source, args):
    library = source["component"].name
    name, version = source["upstream"] or (source["source"], source["version"])
    lines = heading(f"Relinking {args.executable} with a modified {library}", "-") + [""]
    lines += paragraph(
        f"{args.executable} is linked statically with the {library}, which is under the GNU Lesser "
        "General Public License, version 2.1 or later (LGPL). Under its section 6 you may change the "
        f"library and link {args.executable} again with your version, and you are entitled to the "
        "source of both."
    )
    lines += paragraph(f"The library's source is Debian's source package {name} at version {version}, "
                       "exactly. On Debian, with source repositories enabled:", "  ", "- ")
    lines += [f"      apt-get source {name}={version}", ""]
    more = "Debian also keeps every version of its source packages in its snapshot archive."
    if source["upstream"]:
        more += (f" The package that installed the library, {source['source']} {source['version']}, "
                 f"builds that source for this architecture; its own source holds the build rules only.")
        if source["source"].startswith("cross-toolchain-base"):
            more += (" Debian builds that cross library once for its release and does not update it with "
                     "the point releases, as it updates the C library of the architectures it publishes.")
    lines += paragraph(more, "  ")
    lines += paragraph(
        f"The source of {args.executable} is {args.source_archive}, published with this release. To "
        f"relink {args.executable}, install your modified library's static form (libc.a and its start "
        "files crt1.o, crti.o and crtn.o) where the compiler takes them from, for instance as a Debian "
        "package built from the source above with your changes; then unpack the source archive and "
        "run, in its folder:",
        "  ",
        "- ",
    )
    lines += [f"      {args.build_command}", ""]
    lines += paragraph("The executable this builds is linked statically with the library you installed.", "  ")
    return lines


def write(args):
    covered, uncovered = analyse(args.map, args.build_dir)
    for entry in uncovered:
        print(f"notices.py: warning: the link takes code of {entry}, and no notice is known for it: "
              "give its source package an entry in COMPONENTS", file=sys.stderr)

    lines = heading(args.title, "=") + [""]
    lines += paragraph(
        f"intro is free software under the MIT licence: see LICENSE. Its executable, {args.executable}, "
        "also holds code of the components below, linked into it statically when it was built. The "
        "list is what the linker took, from its map of that link: each object file and archive member, "
        "and the Debian package that installed it. Each component's copyright and licence follow, as "
        "Debian's copyright files and common licences on the build machine give them."
    )
    for number, source in enumerate(covered, 1):
        component = source["component"]
        lines += [f"{number}. {component.name}", f"   Licence: {component.spdx}",
                  f"   Debian source package: {source_line(source)}", "   Debian packages and what was taken from them:"]
        for package in source["packages"]:
            lines.append(f"     {package['package']} {package['version']}:")
            lines += [f"       {part}" for part in describe_files(package["files"])]
        lines.append("")

    for source in covered:
        if source["component"].lgpl:
            lines += lgpl_terms(source, args)

    licences = []
    for number, source in enumerate(covered, 1):
        component = source["component"]
        # Once each: packages of one source often install the same file,
        # as a link or a copy of it.
        copyrights = {}
        for package in source["packages"]:
            path = f"/usr/share/doc/{package['package']}/copyright"
            with open(path, "rb") as data:
                copyrights.setdefault(data.read(), (os.path.realpath(path), path))
        for real, path in sorted(copyrights.values()):
            lines += heading(f"{number}. {component.name}: copyright and licence", "-")
            lines.append("")
            if component.more:
                lines += paragraph(component.more)
            lines += [f"(Debian's {path})", ""]
            lines += licence_text(real)
            lines.append("")
        licences += [name for name in component.licences if name not in licences]

    for name in licences:
        lines += heading(LICENCE_TITLES[name], "-")
        lines += ["", f"({COMMON_LICENCES}/{name})", ""]
        lines += licence_text(f"{COMMON_LICENCES}/{name}")
        lines.append("")

    with open(args.notices, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(line.rstrip() for line in lines))
    sbom.write(args.sbom, sbom.document(args.program, covered, os.path.join(args.build_dir, args.executable)))
    write_inputs(args.inputs, linked_inputs(args.map, args.build_dir))


def write_inputs(path, taken):
    """One line per file the link took from the system: its modification
    time and size, then its path. Rewritten only when it changes, so that
    what reads it sees a change only when there is one."""
    lines = []
    for name in sorted(taken):
        status = os.stat(name)
        lines.append(f"{int(status.st_mtime)} {status.st_size} {name}\n")
    text = "".join(lines)
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def stale(before, covered, build_dir):
    """What has changed in the packages the link took since the notices were
    written (before: {package: version} as the bill of materials records
    them): each package whose version is another now, with both."""
    now = {package["name"]: package["version"] for source in covered for package in source["packages"]}
    changes = []
    for package in sorted(before.keys() & now.keys()):
        if before[package] != now[package]:
            changes.append(f"{package} was {before[package]} when intro was linked and is {now[package]} now")
    for package in sorted(now.keys() - before.keys()):
        changes.append(f"the link now takes code of {package} {now[package]}, which the notices do not name")
    for package in sorted(before.keys() - now.keys()):
        changes.append(f"the notices name {package} {before[package]}, whose code the link no longer takes")
    if changes:
        changes[-1] += (f": rebuild (cmake --build {build_dir}) to relink the executable with what is installed "
                        "and write its notices again")
    return changes


def problems(map_path, build_dir, notices_path, sbom_path):
    """What the notices at notices_path, and the bill of materials at
    sbom_path, fail to say of the link that map_path records: none when they
    cover it."""
    covered, uncovered = analyse(map_path, build_dir)
    with open(notices_path, encoding="utf-8") as text:
        notices = text.read()
    found = [f"the link takes code of {entry}, which no notice covers" for entry in uncovered]
    found += stale(sbom.binary_packages(sbom.load(sbom_path)), covered, build_dir)
    if not found:
        for source in covered:
            if f"   Debian source package: {source_line(source)}\n" not in notices:
                found.append(f"the notices do not name the source package {source_line(source)}")
            for package in source["packages"]:
                if f"     {package['package']} {package['version']}:\n" not in notices:
                    found.append(f"the notices do not name {package['package']} {package['version']}")
    if not found:
        print(f"{notices_path} covers every package the link took: "
              + ", ".join(source_line(source) for source in covered))
    return [f"{notices_path}: {problem}" for problem in found]


def check(args):
    found = problems(args.map, args.build_dir, args.notices, args.sbom)
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


class Settings:
    """What the notices of one build tree need, from its manifest."""

    def __init__(self, manifest):
        fields = vars(Tree(manifest))
        self.map = fields["map"]
        self.build_dir = fields["build_dir"]
        self.notices = fields["notices"]
        self.sbom = fields["sbom"]
        self.inputs = fields["link_inputs"]
        self.title = f"Third-party notices of {fields['name']} {fields['version']} for {fields['platform']}"
        self.executable = os.path.basename(fields["plan"]["executable"]["archive"])
        self.program = {
            "name": fields["name"],
            "version": fields["version"],
            "description": fields["description"],
            "licence": fields["licence"],
            "copyright": fields["copyright"],
            "platform": fields["platform"],
        }
        self.source_archive = source.archive_name(fields["name"], fields["version"])
        self.build_command = fields["relink_command"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["write", "check"])
    parser.add_argument("manifest")
    parser.add_argument("--map", help="check against this map instead of the tree's own")
    args = parser.parse_args()
    settings = Settings(args.manifest)
    if args.action == "check":
        if args.map:
            settings.map = args.map
        return check(settings)
    write(settings)
    return 0


if __name__ == "__main__":
    sys.exit(main())
