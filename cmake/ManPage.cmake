# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The release's date, from its newest released changelog entry, and the
# manual page, which gives it with the version.
#   INTRO_RELEASE_DATE   YYYY-MM-DD, from "## [VERSION] - YYYY-MM-DD"
#   INTRO_MAN_PAGE       the configured page, intro.1 in the build tree

file(STRINGS CHANGELOG.md newest REGEX "^## \\[[^]]+\\] - [0-9]+-[0-9]+-[0-9]+$" LIMIT_COUNT 1)
if(NOT newest MATCHES " - ([0-9]+-[0-9]+-[0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md has no entry headed \"## [VERSION] - YYYY-MM-DD\"")
endif()
set(INTRO_RELEASE_DATE "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
set(INTRO_MAN_PAGE "${PROJECT_BINARY_DIR}/intro.1")
configure_file(doc/intro.1.in "${INTRO_MAN_PAGE}" @ONLY)
