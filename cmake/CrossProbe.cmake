# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# cmake -DTOOLCHAIN=FILE -DINTRO_PLATFORM=NAME -P CrossProbe.cmake prints the
# system the toolchain file builds for, or stops with its message of what is
# missing.
cmake_minimum_required(VERSION 3.25)
include("${TOOLCHAIN}")
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CMAKE_SYSTEM_NAME}")
