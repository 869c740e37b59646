# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Stands in for the tests of the cross-built platform PLATFORM where what
# they need is missing: MISSING says what, and with which Debian packages.
# Under STRICT, where they must run, it fails.
cmake_minimum_required(VERSION 3.25)
if(STRICT)
  message(FATAL_ERROR "INTRO_STRICT: the ${PLATFORM} tests must run, but this is missing: ${MISSING}")
endif()
message("${PLATFORM} tests skipped: missing: ${MISSING}; install it and configure again")
