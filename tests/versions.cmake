# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless the documents that name the release agree with VERSION, the
# project's version: the newest entries of the changelog and of the Debian
# changelog, and the manual page's title line, whose date must also be the
# changelog's.
cmake_minimum_required(VERSION 3.25)

# Sets OUT to what the first group of REGEX matches in FILE.
function(find_in file regex out)
  file(READ "${SOURCE_DIR}/${file}" text)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${file}: no match for ${regex}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(expect file what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${file}: ${what} is ${actual}, not ${expected}")
  endif()
endfunction()

find_in(CHANGELOG.md "\n## \\[([^]\n]*)\\]" changelog_version)
expect(CHANGELOG.md "the newest entry's version" "${changelog_version}" "${VERSION}")
find_in(CHANGELOG.md "\n## \\[[^]\n]*\\] - ([0-9-]+)" changelog_date)

find_in(packaging/debian/changelog.in "^[a-z0-9.+-]+ \\(([^)\n]*)\\)" debian_version)
expect(packaging/debian/changelog.in "the newest entry's version" "${debian_version}" "${VERSION}")

find_in(doc/intro.1 "\\.TH [A-Z]+ 1 [0-9-]+ \"intro ([^\"\n]*)\"" man_version)
expect(doc/intro.1 "the version in the title line" "${man_version}" "${VERSION}")
find_in(doc/intro.1 "\\.TH [A-Z]+ 1 ([0-9-]+)" man_date)
expect(doc/intro.1 "the date in the title line" "${man_date}" "${changelog_date}")
