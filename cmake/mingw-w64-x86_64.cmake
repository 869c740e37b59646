# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for Windows x86-64 with MinGW-w64 (Debian:
# g++-mingw-w64-x86-64-win32).
#
# The win32 thread model comes first: intro starts no thread, and the posix
# model would link winpthreads into it for nothing (13 KB, and one more
# licence to carry). Where only the posix compiler is installed, it is taken.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

find_program(INTRO_MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++)
if(NOT INTRO_MINGW_CXX)
  message(FATAL_ERROR "x86_64-w64-mingw32-g++ not found (Debian: g++-mingw-w64-x86-64-win32)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_MINGW_CXX}")
# The resource compiler, for the executable's version information.
find_program(INTRO_MINGW_WINDRES NAMES x86_64-w64-mingw32-windres)
if(NOT INTRO_MINGW_WINDRES)
  message(FATAL_ERROR "x86_64-w64-mingw32-windres not found (Debian: binutils-mingw-w64-x86-64)")
endif()
set(CMAKE_RC_COMPILER "${INTRO_MINGW_WINDRES}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
