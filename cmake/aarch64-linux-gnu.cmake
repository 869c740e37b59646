# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for Linux on 64-bit ARM, with arm64's own glibc.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(intro_gnu_triplet aarch64-linux-gnu)
set(intro_gnu_multiarch arm64)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
