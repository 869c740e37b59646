#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The Debian package's changelog dates its newest entry later than the
entry before it, which lintian requires, whenever the release is made: on
the newest entry's day, as a release is, or days after it, as a release
check of a later commit of the same version makes it.

  debian_changelog_test.py PACKAGING_DIR
"""

import datetime
import email.utils
import re
import sys
import types
import unittest

sys.path.insert(0, sys.argv.pop(1))

import deb  # noqa: E402

# Two released entries, as the manifest gives CHANGELOG.md's.
CHANGELOG = [{"version": "1.1.0", "date": "2026-12-20", "text": "\n- Second.\n"},
             {"version": "1.0.0", "date": "2026-12-20", "text": "\n- First.\n"}]


def at(text):
    return int(datetime.datetime.fromisoformat(text).replace(tzinfo=datetime.timezone.utc).timestamp())


class NewestEntry(unittest.TestCase):
    def test_is_later_than_the_one_before(self):
        tree = types.SimpleNamespace(changelog=CHANGELOG, version="1.1.0", name="intro")
        # The release time, and the newest entry's date that it gives.
        for released, dated in [
            ("2026-12-20 21:59:34", "2026-12-20 21:59:34"),
            ("2026-12-20 00:00:00", "2026-12-20 00:00:01"),
            ("2026-12-21 00:17:05", "2026-12-20 23:59:59"),
            ("2027-06-01 12:00:00", "2026-12-20 23:59:59"),
        ]:
            with self.subTest(released=released):
                text = deb.debian_changelog(tree, at(released), "A <a@b.example>")
                dates = [email.utils.parsedate_to_datetime(found) for found in re.findall(r"^ -- .*?  (.*)$", text, re.M)]
                self.assertEqual(len(dates), 2)
                self.assertGreater(dates[0], dates[1])
                self.assertEqual(dates[0], datetime.datetime.fromisoformat(dated).replace(tzinfo=datetime.timezone.utc))


if __name__ == "__main__":
    unittest.main()
