# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for Windows x86-64 with MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(intro_mingw_triplet x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
