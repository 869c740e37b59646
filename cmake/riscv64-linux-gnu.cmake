# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit RISC-V Linux (RV64GC) with Debian's GNU cross
# toolchain (Debian: g++-riscv64-linux-gnu, which brings the static glibc of
# libc6-dev-riscv64-cross). Linked statically like the native one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)

find_program(INTRO_RISCV64_CXX NAMES riscv64-linux-gnu-g++)
if(NOT INTRO_RISCV64_CXX)
  message(FATAL_ERROR "riscv64-linux-gnu-g++ not found (Debian: g++-riscv64-linux-gnu)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_RISCV64_CXX}")

set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
