# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless the documents that name the release agree with VERSION, the
# project's version: the newest released entry of CHANGELOG.md, and every release
# file that README.md names (intro-X.Y.Z-..., intro_X.Y.Z_..., intro-X.Y.Z.tar.gz)
# and the tag it names (vX.Y.Z).
# Everything else takes the version from project() itself.
cmake_minimum_required(VERSION 3.25)

file(READ "${SOURCE_DIR}/CHANGELOG.md" changelog)
# An entry for what is not yet released may come first, as "## [Unreleased]".
if(NOT changelog MATCHES "\n## \\[([0-9][^]\n]*)\\] - ")
  message(FATAL_ERROR "CHANGELOG.md: no entry headed \"## [VERSION] - DATE\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is for ${CMAKE_MATCH_1}, the project's version is ${VERSION}")
endif()

file(READ "${SOURCE_DIR}/README.md" readme)
# The release files it names, and the tag it checks the source archive
# against (--commit vX.Y.Z).
string(REGEX MATCHALL "(intro[-_]|--commit v)[0-9]+\\.[0-9]+\\.[0-9]+[-_.\n]" names "${readme}")
if(NOT names)
  message(FATAL_ERROR "README.md names no release file")
endif()
set(wrong "")
foreach(name IN LISTS names)
  if(NOT name MATCHES "^(intro[-_]|--commit v)${VERSION}[-_.\n]$")
    list(APPEND wrong "${name}")
  endif()
endforeach()
if(wrong)
  list(REMOVE_DUPLICATES wrong)
  message(FATAL_ERROR "README.md names release files or a tag of another version than ${VERSION}: ${wrong}")
endif()
