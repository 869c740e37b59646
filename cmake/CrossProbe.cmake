# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Runs the toolchain file TOOLCHAIN as a script and prints the system it
# builds for. A toolchain file that cannot find its tools stops with its own
# message, which then says what is missing.
#
# Usage: cmake -DTOOLCHAIN=FILE -P CrossProbe.cmake
cmake_minimum_required(VERSION 3.25)
include("${TOOLCHAIN}")
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CMAKE_SYSTEM_NAME}")
