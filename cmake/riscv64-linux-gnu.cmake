# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit RISC-V Linux (RV64GC). Debian 12 does not publish
# riscv64, so the cross toolchain's own glibc is linked.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(intro_gnu_triplet riscv64-linux-gnu)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
