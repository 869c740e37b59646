# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Checks that the Linux executable EXE says, in its ELF ABI tag, that it runs
# on Linux MINIMUM and later: the oldest kernel its platform's entry and the
# README promise. The C library writes the tag, and refuses to start on an
# older kernel, so a toolchain that raises it breaks the promise.
#
# Usage: cmake -DREADELF=PROGRAM -DEXE=FILE -DMINIMUM=X.Y.Z -P abi_tag.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${READELF}" --notes "${EXE}" RESULT_VARIABLE status OUTPUT_VARIABLE notes ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${EXE}: ${error}")
endif()
if(NOT notes MATCHES "OS: Linux, ABI: ([0-9.]+)")
  message(FATAL_ERROR "${EXE} carries no Linux ABI tag")
endif()
if(NOT CMAKE_MATCH_1 VERSION_EQUAL MINIMUM)
  message(FATAL_ERROR "${EXE} needs Linux ${CMAKE_MATCH_1}, but its platform promises ${MINIMUM}")
endif()
message(STATUS "${EXE} runs on Linux ${CMAKE_MATCH_1} and later, as promised")
