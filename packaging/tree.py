# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""One build tree as packaging sees it: its intro-manifest.json and the
layouts its build installed."""

import json
import os
import subprocess
import sys

import checksums


def fail(message):
    sys.exit(f"{os.path.basename(sys.argv[0])}: {message}")


def run(command, **options):
    result = subprocess.run(command, check=False, **options)
    if result.returncode != 0:
        fail(f"failed ({result.returncode}): {' '.join(command)}")


class Tree:
    def __init__(self, manifest):
        try:
            with open(manifest, encoding="utf-8") as text:
                self.__dict__.update(json.load(text))
        except FileNotFoundError:
            fail(f"{manifest} is missing: configure and build the tree first")

    def installed(self, layout):
        if layout == "archive":
            return os.path.join(os.path.dirname(self.archive_layout), self.plan["executable"]["archive"])
        return os.path.join(self.deb_layout, self.plan["executable"]["deb"])

    def check_layouts(self):
        record = os.path.join(self.layouts, "SHA256SUMS")
        if not os.path.exists(record):
            fail(f"{self.platform}: nothing is installed in {self.layouts}: build the tree first")
        for name, recorded in checksums.read_sums(record, name=r"[^\n]+").items():
            path = os.path.join(self.layouts, name)
            if not os.path.exists(path) or checksums.sha256(path) != recorded:
                fail(f"{path} is not the file the build installed: build the tree again")

    def require_notices(self, what):
        if self.notices_missing:
            fail(f"{what} carries the third-party notices of its executable, which could not be made for "
                 f"{self.platform}: {self.notices_missing} not found. Install it and configure again")
