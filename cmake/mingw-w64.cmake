# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What every toolchain file for Debian's MinGW-w64 cross compilers says,
# once the file has set CMAKE_SYSTEM_PROCESSOR and intro_mingw_triplet.
#
# Only the win32 thread model's compiler is taken: the posix model's would
# link winpthreads in for nothing (13 KB, and one more licence) and import
# GetTickCount64, which Windows XP lacks.
set(CMAKE_SYSTEM_NAME Windows)
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-needs.cmake")

find_program(INTRO_MINGW_CXX NAMES ${intro_mingw_triplet}-g++-win32)
if(NOT INTRO_MINGW_CXX)
  intro_toolchain_missing(${intro_mingw_triplet}-g++-win32)
endif()
set(CMAKE_CXX_COMPILER "${INTRO_MINGW_CXX}")
find_program(INTRO_MINGW_WINDRES NAMES ${intro_mingw_triplet}-windres)
if(NOT INTRO_MINGW_WINDRES)
  intro_toolchain_missing(${intro_mingw_triplet}-windres)
endif()
set(CMAKE_RC_COMPILER "${INTRO_MINGW_WINDRES}")

intro_toolchain_root(${intro_mingw_triplet})
