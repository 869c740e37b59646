#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails unless a translation of the README shows exactly the commands,
file names and outputs the README shows: the same fenced blocks and the
same `code` spans, as sets. A command that is fixed in one and not the other
fails here.

Usage: readme_translation.py README.md README.id.md
"""

import re
import sys

FENCE = re.compile(r"^ *```[a-z]*\n(.*?)^ *```", re.S | re.M)
SPAN = re.compile(r"`([^`\n]+)`")


def shown(path):
    with open(path, encoding="utf-8") as text:
        content = text.read()
    blocks = set(FENCE.findall(content))
    spans = set(SPAN.findall(FENCE.sub("", content)))
    return blocks, spans


def main():
    original, translation = sys.argv[1:3]
    problems = []
    for kind, ours, theirs in zip(("block", "code span"), shown(original), shown(translation)):
        problems += [f"{translation} lacks the {kind} {item!r} of {original}" for item in sorted(ours - theirs)]
        problems += [f"{translation} has the {kind} {item!r}, which {original} has not" for item in sorted(theirs - ours)]
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"{translation} shows the commands and names of {original}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
