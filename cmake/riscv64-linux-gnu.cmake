# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit RISC-V Linux (RV64GC) with Debian's GNU cross
# toolchain (Debian: g++-riscv64-linux-gnu, which brings the static glibc of
# libc6-dev-riscv64-cross).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(intro_gnu_triplet riscv64-linux-gnu)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
