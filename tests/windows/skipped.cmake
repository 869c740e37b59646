# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Stands in for the Windows tests when the cross tools are missing.
cmake_minimum_required(VERSION 3.25)
if("$ENV{CI}")
  message(FATAL_ERROR "CI must run the Windows tests, but these tools are missing: ${MISSING}")
endif()
message("Windows tests skipped: not found: ${MISSING} "
        "(install g++-mingw-w64-x86-64-win32 and wine64, then configure again)")
