# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What every toolchain file for Debian's MinGW-w64 cross compilers says: the
# file sets CMAKE_SYSTEM_PROCESSOR and intro_mingw_triplet (x86_64-w64-mingw32,
# i686-w64-mingw32) and includes this one, which finds TRIPLET-g++-win32 and
# the resource compiler, for the executable's version information, and
# looks for libraries and headers in /usr/TRIPLET only.
#
# Only the win32 thread model's compiler is taken. intro starts no thread,
# and the posix model's would link winpthreads into it for nothing (13 KB,
# and one more licence to carry) and import GetTickCount64, which Windows
# before Vista lacks, so the .exe would no longer start on Windows XP.
set(CMAKE_SYSTEM_NAME Windows)
string(REPLACE "_" "-" package_arch "${intro_mingw_triplet}")
string(REGEX REPLACE "-w64-mingw32$" "" package_arch "${package_arch}")

find_program(INTRO_MINGW_CXX NAMES ${intro_mingw_triplet}-g++-win32)
if(NOT INTRO_MINGW_CXX)
  message(FATAL_ERROR "${intro_mingw_triplet}-g++-win32 not found (Debian: g++-mingw-w64-${package_arch}-win32)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_MINGW_CXX}")
find_program(INTRO_MINGW_WINDRES NAMES ${intro_mingw_triplet}-windres)
if(NOT INTRO_MINGW_WINDRES)
  message(FATAL_ERROR "${intro_mingw_triplet}-windres not found (Debian: binutils-mingw-w64-${package_arch})")
endif()
set(CMAKE_RC_COMPILER "${INTRO_MINGW_WINDRES}")

set(CMAKE_FIND_ROOT_PATH /usr/${intro_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
