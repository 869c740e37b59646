# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The WASI platform, which CMake 3.25 does not know yet.
include("${CMAKE_CURRENT_LIST_DIR}/../ReleasePlan.cmake")
intro_executable_suffix(WASI CMAKE_EXECUTABLE_SUFFIX)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
