#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Checks what a Windows executable says about itself.

  check_pe.py version-info EXE --version=X.Y.Z --description=TEXT
              --product=NAME --file-name=NAME.exe --copyright=TEXT
      its version information: the numeric file and product versions and
      the strings Windows shows in the file's properties
  check_pe.py imports EXE --exports=FILE
      it imports only functions that FILE lists, under their DLL's name as
      "[NAME.dll]": those that the oldest Windows it promises exports. The
      loader refuses to start a program that imports another, and a DLL of
      the compiler's runtime would be missing where the compiler is
  check_pe.py header-versions EXE --os=MAJOR.MINOR --subsystem=MAJOR.MINOR
      the operating-system and subsystem versions of its optional header,
      below which Windows refuses to start it
  check_pe.py no-build-time EXE
      no time stamp in its headers, so that two builds of one source agree

Needs pefile (Debian: python3-pefile).
"""

import argparse
import re
import sys

import pefile


def version_info(pe, args):
    problems = []
    parts = [int(part) for part in args.version.split(".")]
    expected = tuple(parts + [0] * (4 - len(parts)))
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return ["no version information"]
    fixed = pe.VS_FIXEDFILEINFO[0]
    for name in ("FileVersion", "ProductVersion"):
        most, least = getattr(fixed, name + "MS"), getattr(fixed, name + "LS")
        actual = (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)
        if actual != expected:
            problems.append(f"numeric {name} is {actual}, expected {expected}")

    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                for key, value in table.entries.items():
                    strings[key.decode()] = value.decode()
    expected_strings = {
        "FileVersion": args.version,
        "ProductVersion": args.version,
        "FileDescription": args.description,
        "ProductName": args.product,
        "OriginalFilename": args.file_name,
        "LegalCopyright": args.copyright,
    }
    for key, value in expected_strings.items():
        if strings.get(key) != value:
            problems.append(f"{key} is {strings.get(key)!r}, expected {value!r}")
    return problems


def read_exports(path):
    """{DLL name in lower case: set of function names} of an exports list."""
    exports, dll = {}, None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            section = re.fullmatch(r"\[(.+)\]", line)
            if section:
                dll = section.group(1).lower()
                exports.setdefault(dll, set())
            elif dll is None:
                raise SystemExit(f"{path}: {line!r} comes before any [DLL]")
            else:
                exports[dll].add(line)
    return exports


def imports(pe, args):
    exports = read_exports(args.exports)
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
    if not entries:
        return ["no imported DLLs found"]
    problems = []
    for entry in entries:
        dll = entry.dll.decode()
        known = exports.get(dll.lower())
        if known is None:
            problems.append(f"imports {dll}, which {args.exports} does not list")
            continue
        names = [function.name.decode() if function.name else None for function in entry.imports]
        print(f"imports {len(names)} functions of {dll}")
        problems += [f"imports {dll} by ordinal {function.ordinal}, which no list can vouch for"
                     for function in entry.imports if not function.name]
        problems += [f"imports {name} of {dll}, which {args.exports} does not list"
                     for name in names if name and name not in known]
    return problems


def header_versions(pe, args):
    header = pe.OPTIONAL_HEADER
    actual = {
        "operating-system": f"{header.MajorOperatingSystemVersion}.{header.MinorOperatingSystemVersion}",
        "subsystem": f"{header.MajorSubsystemVersion}.{header.MinorSubsystemVersion}",
    }
    expected = {"operating-system": args.os, "subsystem": args.subsystem}
    print(f"header versions: {actual}")
    return [f"the {name} version is {actual[name]}, expected {expected[name]}" for name in actual
            if actual[name] != expected[name]]


def no_build_time(pe, _args):
    stamps = {"file header": pe.FILE_HEADER.TimeDateStamp}
    if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        stamps["resource directory"] = pe.DIRECTORY_ENTRY_RESOURCE.struct.TimeDateStamp
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        stamps["export directory"] = pe.DIRECTORY_ENTRY_EXPORT.struct.TimeDateStamp
    for number, debug in enumerate(getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])):
        stamps[f"debug directory {number}"] = debug.struct.TimeDateStamp
    return [f"the {where} holds the time stamp {stamp}" for where, stamp in stamps.items() if stamp != 0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["version-info", "imports", "header-versions", "no-build-time"])
    parser.add_argument("exe")
    parser.add_argument("--version")
    parser.add_argument("--description")
    parser.add_argument("--product")
    parser.add_argument("--file-name")
    parser.add_argument("--copyright")
    parser.add_argument("--os")
    parser.add_argument("--subsystem")
    parser.add_argument("--exports")
    args = parser.parse_args()
    needed = {"version-info": ["version", "description", "product", "file_name", "copyright"],
              "imports": ["exports"], "header-versions": ["os", "subsystem"], "no-build-time": []}[args.check]
    missing = [f"--{name.replace('_', '-')}" for name in needed if getattr(args, name) is None]
    if missing:
        parser.error(f"{args.check} needs {', '.join(missing)}")
    check = {"version-info": version_info, "imports": imports, "header-versions": header_versions,
             "no-build-time": no_build_time}[args.check]
    problems = check(pefile.PE(args.exe), args)
    for problem in problems:
        print(f"{args.exe}: {problem}", file=sys.stderr)
    if not problems:
        print(f"{args.exe}: {args.check} as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
