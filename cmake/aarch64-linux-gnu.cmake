# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for Linux on 64-bit ARM (aarch64) with Debian's GNU cross
# toolchain (Debian: g++-aarch64-linux-gnu, which brings the static glibc of
# libc6-dev-arm64-cross). The executable is linked statically like the native
# one, so it runs on any aarch64 Linux, and under qemu-aarch64 here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

find_program(INTRO_AARCH64_CXX NAMES aarch64-linux-gnu-g++)
if(NOT INTRO_AARCH64_CXX)
  message(FATAL_ERROR "aarch64-linux-gnu-g++ not found (Debian: g++-aarch64-linux-gnu)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_AARCH64_CXX}")

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
