# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 32-bit Windows (x86) with MinGW-w64 (Debian:
# g++-mingw-w64-i686-win32), for the older PCs that still run it.
#
# Only the win32 thread model's compiler is taken. intro starts no thread,
# and the posix model's would link winpthreads into it for nothing (13 KB,
# and one more licence to carry) and import GetTickCount64, which Windows
# before Vista lacks, so the .exe would no longer start on Windows XP.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

find_program(INTRO_MINGW32_CXX NAMES i686-w64-mingw32-g++-win32)
if(NOT INTRO_MINGW32_CXX)
  message(FATAL_ERROR "i686-w64-mingw32-g++-win32 not found (Debian: g++-mingw-w64-i686-win32)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_MINGW32_CXX}")
# The resource compiler, for the executable's version information.
find_program(INTRO_MINGW32_WINDRES NAMES i686-w64-mingw32-windres)
if(NOT INTRO_MINGW32_WINDRES)
  message(FATAL_ERROR "i686-w64-mingw32-windres not found (Debian: binutils-mingw-w64-i686)")
endif()
set(CMAKE_RC_COMPILER "${INTRO_MINGW32_WINDRES}")

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
