# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""SHA-256 and SHA256SUMS, as sha256sum writes them: the one place
packaging hashes a file."""

import hashlib
import os
import re

import buildinfo_rules


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.file_digest(data, "sha256").hexdigest()


def sums_text(directory):
    return "".join(f"{sha256(os.path.join(directory, name))}  {name}\n" for name in sorted(os.listdir(directory)))


def read_sums(path, name=buildinfo_rules.PLAIN_NAME):
    """{name: SHA-256} of the SHA256SUMS file at path, each name matching
    the pattern name, once."""
    file = os.path.basename(path)
    sums = {}
    for line in buildinfo_rules.text_lines(path):
        found = re.fullmatch(rb"([0-9a-f]{64})  (" + name.encode() + rb")", line)
        if not found or found.group(2).decode() in sums:
            why = "ends with CR LF, not LF alone" if line.endswith(b"\r") else \
                "is not a SHA-256 and a name, once each, ended by a line feed"
            raise ValueError(f"{file}: the line {line!a} {why}")
        sums[found.group(2).decode()] = found.group(1).decode()
    return sums
