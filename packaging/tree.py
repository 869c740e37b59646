# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""One build tree as packaging sees it: what its intro-manifest.json says
(cmake/Manifest.cmake lists the fields), and the layouts its build installed
(cmake/Layouts.cmake), which packaging packs as they are."""

import hashlib
import json
import os
import subprocess
import sys


def fail(message):
    sys.exit(f"release.py: {message}")


def run(command, **options):
    """Runs command, and stops packaging, naming it, if it fails."""
    result = subprocess.run(command, check=False, **options)
    if result.returncode != 0:
        fail(f"failed ({result.returncode}): {' '.join(command)}")


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


class Tree:
    def __init__(self, manifest):
        try:
            with open(manifest, encoding="utf-8") as text:
                fields = json.load(text)
        except FileNotFoundError:
            fail(f"{manifest} is missing: configure and build the tree first")
        self.manifest = manifest
        self.__dict__.update(fields)

    @property
    def archive_name(self):
        return f"{self.archive_top}.{self.archive}"

    @property
    def deb_name(self):
        return f"{self.name}_{self.version}_{self.debian_arch}.deb" if self.debian_arch else None

    def layout(self, name):
        """The folder the build installed the layout name in: the archive's
        top folder, or the Debian package's root."""
        return os.path.join(self.layouts, "archive", self.archive_top) if name == "archive" else \
            os.path.join(self.layouts, "deb")

    def check_layouts(self):
        """Stops unless the layouts are installed and each executable in them
        is the one the build installed and the tests ran."""
        record = os.path.join(self.layouts, "SHA256SUMS")
        if not os.path.exists(record):
            fail(f"{self.platform}: nothing is installed in {self.layouts}: build and test the tree first")
        with open(record, encoding="utf-8") as text:
            for line in text:
                recorded, name = line.rstrip("\n").split("  ", 1)
                path = os.path.join(self.layouts, name)
                if not os.path.exists(path) or sha256(path) != recorded:
                    fail(f"{path} is not the executable the build installed and the tests ran: build and test "
                         "the tree again")

    def require_notices(self, what):
        if self.notices_missing:
            fail(f"{what} carries the third-party notices of its executable, which could not be made for "
                 f"{self.platform}: {self.notices_missing} not found. Install it and configure again")
