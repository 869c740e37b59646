# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Stands in for the tests of the cross-built target NAME where what they
# need is missing: MISSING says what, and with which Debian packages. In CI,
# where they must run, it fails.
cmake_minimum_required(VERSION 3.25)
if("$ENV{CI}")
  message(FATAL_ERROR "CI must run the ${NAME} tests, but this is missing: ${MISSING}")
endif()
message("${NAME} tests skipped: missing: ${MISSING}; install it and configure again")
