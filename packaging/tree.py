# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""One build tree as packaging sees it: what its intro-manifest.json says
(cmake/Manifest.cmake lists the fields), and installing from it."""

import json
import subprocess
import sys


def fail(message):
    sys.exit(f"release.py: {message}")


def run(command, **options):
    """Runs command, and stops packaging, naming it, if it fails."""
    result = subprocess.run(command, check=False, **options)
    if result.returncode != 0:
        fail(f"failed ({result.returncode}): {' '.join(command)}")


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
    def windows(self):
        return self.system == "Windows"

    @property
    def archive_name(self):
        suffix = ".zip" if self.windows else ".tar.gz"
        return f"{self.name}-{self.version}-{self.platform}{suffix}"

    @property
    def deb_name(self):
        return f"{self.name}_{self.version}_{self.debian_arch}.deb" if self.debian_arch else None

    def install(self, component, prefix):
        """Installs the component, stripped, under prefix, as it is released."""
        run([self.cmake, "--install", self.build_dir, "--strip", "--component", component, "--prefix", prefix],
            stdout=subprocess.DEVNULL)

    def require_notices(self, what):
        if self.notices_missing:
            fail(f"{what} carries the third-party notices of its executable, which could not be made for "
                 f"{self.platform}: {self.notices_missing} not found. Install it and configure again")
