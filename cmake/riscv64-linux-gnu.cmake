# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit RISC-V Linux (RV64GC) with Debian's GNU cross
# toolchain (Debian: g++-riscv64-linux-gnu, which brings the static glibc of
# libc6-dev-riscv64-cross). Debian 12 does not publish riscv64 itself, so
# there is no multiarch glibc to take instead: the cross one is linked, as
# Debian built it for the release.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(intro_gnu_triplet riscv64-linux-gnu)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
