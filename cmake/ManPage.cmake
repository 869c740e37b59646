# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# CHANGELOG.md's released entries, read here alone: INTRO_CHANGELOG, a JSON
# list of their version, date and text, newest first, which the manifest
# carries for the Debian package's changelog; the release's date,
# INTRO_RELEASE_DATE, the newest's; and the manual page, INTRO_MAN_PAGE,
# which gives it.

file(READ CHANGELOG.md rest)
set(entries "")
while(rest MATCHES "\n## \\[([0-9][^]\n]*)\\] - ([0-9]+-[0-9]+-[0-9]+)\n")
  set(version "${CMAKE_MATCH_1}")
  set(date "${CMAKE_MATCH_2}")
  string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
  string(LENGTH "${CMAKE_MATCH_0}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(FIND "${rest}" "\n## " end)
  string(SUBSTRING "${rest}" 0 ${end} text)
  intro_json_string("${text}" text)
  list(APPEND entries "{\"version\": \"${version}\", \"date\": \"${date}\", \"text\": ${text}}")
  if(NOT INTRO_RELEASE_DATE)
    set(INTRO_RELEASE_DATE "${date}")
  endif()
endwhile()
if(NOT entries)
  message(FATAL_ERROR "CHANGELOG.md has no entry headed \"## [VERSION] - YYYY-MM-DD\"")
endif()
list(JOIN entries ", " entries)
set(INTRO_CHANGELOG "[${entries}]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
set(INTRO_MAN_PAGE "${PROJECT_BINARY_DIR}/intro.1")
configure_file(doc/intro.1.in "${INTRO_MAN_PAGE}" @ONLY)
