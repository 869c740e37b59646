# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for Linux on 64-bit ARM (aarch64) with Debian's GNU cross
# toolchain (Debian: g++-aarch64-linux-gnu), linking Debian's current static
# glibc and GCC runtime for arm64 (Debian: libc6-dev:arm64,
# libstdc++-12-dev:arm64), so that it runs on any aarch64 Linux, and under
# qemu-aarch64 here.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(intro_gnu_triplet aarch64-linux-gnu)
set(intro_gnu_multiarch arm64)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
