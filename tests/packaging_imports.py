#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""Fails where a module of packaging imports, directly or through others, a
module that imports it: each module builds on lower ones only, so that
none reaches up to what uses it. Reads the modules' import statements;
runs nothing of them.

Usage: packaging_imports.py PACKAGING_DIR
"""

import ast
import os
import sys


def imports(directory):
    """{module: the modules of directory it imports}."""
    own = {name[:-3] for name in os.listdir(directory) if name.endswith(".py")}
    found = {}
    for module in sorted(own):
        with open(os.path.join(directory, f"{module}.py"), encoding="utf-8") as text:
            tree = ast.parse(text.read())
        names = set()
        for node in ast.walk(tree):
            if isinstance(node, ast.Import):
                names |= {alias.name.split(".")[0] for alias in node.names}
            elif isinstance(node, ast.ImportFrom) and node.module and not node.level:
                names.add(node.module.split(".")[0])
        found[module] = sorted(names & own - {module})
    return found


def circle(graph):
    """A list of modules that import each other in a circle, or None."""
    done, path = set(), []

    def visit(module):
        if module in path:
            return path[path.index(module):] + [module]
        if module in done:
            return None
        path.append(module)
        for other in graph[module]:
            found = visit(other)
            if found:
                return found
        path.pop()
        done.add(module)
        return None

    for module in graph:
        found = visit(module)
        if found:
            return found
    return None


def main():
    found = circle(imports(sys.argv[1]))
    if found:
        print(f"packaging imports in a circle: {' -> '.join(found)}", file=sys.stderr)
        return 1
    print("no module of packaging imports a module that imports it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
