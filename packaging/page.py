#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The web page of intro: one HTML file, NAME-VERSION.html, made of
page.html, that holds the WebAssembly module of a WASI build tree (gzipped,
in base64), runs it under the WASI host written there when it is opened,
and shows what it wrote; it carries the module's notices, its bill of
materials and intro's licence, since it travels alone.

  page.py write MANIFEST MODULE --output FILE

MODULE is the module as the tree installed it, whose bytes the tests ran.
The page refuses a module that imports anything but the host's functions,
and its Content-Security-Policy allows only its own script and style, and
no connection: it loads nothing, from a file as from a web host.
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

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.html")


def fail(message):
    sys.exit(f"page.py: {message}")


def leb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def imports(module):
    """[(module, name, kind)] of a WebAssembly binary's import section."""
    if module[:8] != b"\0asm\1\0\0\0":
        raise ValueError("not a WebAssembly module, version 1")
    at, found = 8, []
    while at < len(module):
        section, size = module[at], None
        size, at = leb128(module, at + 1)
        end = at + size
        if section == 2:
            count, at = leb128(module, at)
            for _ in range(count):
                names = []
                for _ in range(2):
                    length, at = leb128(module, at)
                    names.append(module[at : at + length].decode())
                    at += length
                kind = module[at]
                at += 1
                if kind == 0:
                    _, at = leb128(module, at)
                else:
                    raise ValueError(f"imports {names[0]}.{names[1]}, which is not a function")
                found.append((names[0], names[1]))
        at = end
    return found


def host_functions(template):
    """The functions the page's WASI host gives, as its host() returns
    them."""
    body = re.search(r"function host\(.*?\n  return \{\n(.*?)\n  \};\n\}", template, re.S)
    if not body:
        fail(f"{TEMPLATE}: no host() returning the WASI functions")
    return set(re.findall(r"^    (\w+)\(", body.group(1), re.M))


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def make(template, module, notices, licence, bill, version):
    """The page's text."""
    offered = host_functions(template)
    asked = imports(module)
    unknown = [f"{where}.{name}" for where, name in asked
               if where != "wasi_snapshot_preview1" or name not in offered]
    if unknown:
        fail(f"the module imports {', '.join(unknown)}, which the page's WASI host ({TEMPLATE}) does not give")
    packed = base64.b64encode(gzip.compress(module, compresslevel=9, mtime=0)).decode()
    lines = "\n".join(packed[i : i + 76] for i in range(0, len(packed), 76))
    page = (template.replace("@VERSION@", version).replace("@LICENSE@", html.escape(licence))
            .replace("@NOTICES@", html.escape(notices)).replace("@BILL@", html.escape(bill))
            .replace("@MODULE@", lines))
    # The policy allows the page's own scripts and style, by their hashes,
    # the compiling of WebAssembly and its empty icon; nothing else, and no
    # connection.
    script = re.findall(r"<script>(.*?)</script>", page, re.S)
    style = re.findall(r"<style>(.*?)</style>", page, re.S)
    policy = (f"default-src 'none'; script-src {' '.join(map(csp_hash, script))} 'wasm-unsafe-eval'; "
              f"style-src {' '.join(map(csp_hash, style))}; img-src data:; connect-src 'none'; base-uri 'none'; "
              "form-action 'none'")
    return page.replace("@CSP@", policy)


def write(args):
    tree = Tree(args.manifest)
    with open(TEMPLATE, encoding="utf-8") as text:
        template = text.read()
    with open(args.module, "rb") as data:
        module = data.read()
    with open(tree.notices, encoding="utf-8") as text:
        notices = text.read()
    with open(os.path.join(tree.source_dir, "LICENSE"), encoding="utf-8") as text:
        licence = text.read()
    try:
        page = make(template, module, notices, licence, sbom.for_release(tree.sbom, args.module), tree.version)
    except (ValueError, IndexError) as error:
        fail(f"{args.module}: {error}")
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["write"])
    parser.add_argument("manifest")
    parser.add_argument("module")
    parser.add_argument("--output", required=True)
    write(parser.parse_args())


if __name__ == "__main__":
    main()
