# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Included by a test script that compares with a fixture: where the
# fixtures' verdict (INTRO_FIXTURES_VERDICT, tests/CMakeLists.txt) names a
# difference, says its first line, which skips the test, and sets
# FIXTURES_DIFFER, on which the script returns.
set(FIXTURES_DIFFER FALSE)
if(DEFINED ENV{INTRO_FIXTURES_VERDICT} AND EXISTS "$ENV{INTRO_FIXTURES_VERDICT}")
  file(STRINGS "$ENV{INTRO_FIXTURES_VERDICT}" verdict LIMIT_COUNT 1)
  if(verdict)
    message("${verdict}")
    set(FIXTURES_DIFFER TRUE)
  endif()
endif()
