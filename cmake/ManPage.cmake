# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The release's date, INTRO_RELEASE_DATE, from the newest released changelog
# entry, and the manual page, INTRO_MAN_PAGE, which gives it.

file(STRINGS CHANGELOG.md newest REGEX "^## \\[[^]]+\\] - [0-9]+-[0-9]+-[0-9]+$" LIMIT_COUNT 1)
if(NOT newest MATCHES " - ([0-9]+-[0-9]+-[0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md has no entry headed \"## [VERSION] - YYYY-MM-DD\"")
endif()
set(INTRO_RELEASE_DATE "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
set(INTRO_MAN_PAGE "${PROJECT_BINARY_DIR}/intro.1")
configure_file(doc/intro.1.in "${INTRO_MAN_PAGE}" @ONLY)
