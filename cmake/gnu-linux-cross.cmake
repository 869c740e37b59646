# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What every toolchain file for Debian's GNU cross compilers to Linux says:
# the file sets CMAKE_SYSTEM_PROCESSOR and intro_gnu_triplet (the compilers'
# prefix, aarch64-linux-gnu and so on) and includes this one, which finds
# TRIPLET-g++ (Debian: g++-TRIPLET) and looks for libraries and headers in
# /usr/TRIPLET only. The executable is linked statically like the native one.
set(CMAKE_SYSTEM_NAME Linux)

find_program(INTRO_CROSS_CXX NAMES ${intro_gnu_triplet}-g++)
if(NOT INTRO_CROSS_CXX)
  message(FATAL_ERROR "${intro_gnu_triplet}-g++ not found (Debian: g++-${intro_gnu_triplet})")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_CROSS_CXX}")

set(CMAKE_FIND_ROOT_PATH /usr/${intro_gnu_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
