#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The web page of intro: page.html with the WebAssembly module a WASI
build tree installed, whose bytes the tests ran, and its notices, bill of
materials and licence, since it travels alone.

  page.py write MANIFEST MODULE --output FILE
"""

import argparse
import base64
import gzip
import hashlib
import html
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sbom  # noqa: E402
from tree import Tree  # noqa: E402


# A line that starts something of its own, which no paragraph runs on into:
# an item ("2. ", "b. ", "iii. ", "(a) ", "* ", "# "), or a line that is
# only a line: empty, a paragraph mark (" ." in Debian's copyright files),
# an underline, a field ("Files: ", "Debian source package: "), a copyright
# holder's years, or a file's path.
ITEM = re.compile(r" *(?:\d+\.|[a-z]\.|[ivx]+\.|\(?[a-z]\)|[*#]) +")
LINE = re.compile(r" *(?:\.?|([-=])\1+|\d{4}\b.*|[A-Z][\w-]*(?: [a-z]+)*:(?: .*)?|[^ ]*/[^ ]*)$")
UNDERLINE = re.compile(r" *([-=])\1+")


def indent(line):
    return len(line) - len(line.lstrip(" "))


def goes_on(line, after):
    """Whether a paragraph runs on from the line into the one after: the line
    is one its file wrapped, of 50 characters or more (the Apache licence
    wraps some at 59), and the next is of its indentation or, after an item's
    first line, of the item's text."""
    if len(line) < 50 or line.endswith(":") or LINE.match(line) or ITEM.match(after):
        return False
    item = ITEM.match(line)
    text_at = item.end() if item else indent(line)
    return not LINE.match(after) and indent(after) in (indent(line), text_at)


def flowing(text):
    """text, escaped, with each paragraph in a span, which a phone flows, its
    first line's indentation outside, where it is kept; and each underline in
    one that does not wrap. The text itself is not changed."""
    lines, out, at = text.split("\n"), [], 0
    while at < len(lines):
        end = at
        while end + 1 < len(lines) and goes_on(lines[end], lines[end + 1]):
            end += 1
        run = html.escape("\n".join(lines[at : end + 1]), quote=False)
        if end > at:
            out.append(f"{run[: indent(run)]}<span>{run[indent(run) :]}</span>")
        else:
            out.append(f'<span class="rule">{run}</span>' if UNDERLINE.fullmatch(run) else run)
        at = end + 1
    return "\n".join(out)


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["write"])
    parser.add_argument("manifest")
    parser.add_argument("module")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    tree = Tree(args.manifest)
    texts = {}
    for name, path in (("template", os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.html")),
                       ("notices", tree.notices), ("licence", os.path.join(tree.source_dir, "LICENSE"))):
        with open(path, encoding="utf-8") as text:
            texts[name] = text.read()
    with open(args.module, "rb") as data:
        packed = base64.b64encode(gzip.compress(data.read(), compresslevel=9, mtime=0)).decode()
    page = (texts["template"].replace("@VERSION@", tree.version).replace("@LICENSE@", flowing(texts["licence"]))
            .replace("@NOTICES@", flowing(texts["notices"]))
            .replace("@BILL@", html.escape(sbom.for_release(tree.sbom, args.module), quote=False))
            .replace("@MODULE@", packed))
    # It loads nothing, from a file or a web host. The module's data block
    # runs nothing, but a checker that takes it for a script is answered too;
    # each block of page.html starts and ends with code, not a line end, for
    # the Nu Html Checker hashes a block without the white space around it.
    script = re.findall(r"<script[^>]*>(.*?)</script>", page, re.S)
    style = re.findall(r"<style>(.*?)</style>", page, re.S)
    policy = (f"default-src 'none'; script-src {' '.join(map(csp_hash, script))} 'wasm-unsafe-eval'; "
              f"style-src {' '.join(map(csp_hash, style))}; img-src data:; connect-src 'none'; base-uri 'none'; "
              "form-action 'none'")
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(page.replace("@CSP@", policy))


if __name__ == "__main__":
    main()
