# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 32-bit Windows (x86) with MinGW-w64, for the older PCs
# that still run it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(intro_mingw_triplet i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
