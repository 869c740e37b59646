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


# A line that goes on in the next: one its file wrapped, of 60 characters or
# more and no underline; and the next of the same indentation, which starts
# no field ("Name: ", as Debian's copyright files give them), no underline
# and no paragraph (" ." in those files).
WRAPPED = re.compile(r"(?P<indent> *)(?![-=]+\n).{60,}\n(?P=indent)(?! |$|[\w-]+: |[-=]+$|\.$)")


def flowing(text):
    """text, escaped, with each run of lines that its file wraps in a span,
    which a phone flows as one paragraph; the text itself is not changed."""
    lines, out, at = text.split("\n"), [], 0
    while at < len(lines):
        end = at
        while end + 1 < len(lines) and WRAPPED.match(f"{lines[end]}\n{lines[end + 1]}"):
            end += 1
        run = html.escape("\n".join(lines[at : end + 1]))
        out.append(f"<span>{run}</span>" if end > at else run)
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
            .replace("@BILL@", html.escape(sbom.for_release(tree.sbom, args.module)))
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
