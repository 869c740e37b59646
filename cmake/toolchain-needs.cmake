# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# How a toolchain file stops where what it needs is missing: naming the
# Debian packages of its platform's entry, INTRO_PLATFORM's, the one place
# they are written; and, for a GNU cross compiler, where CMake looks.
function(intro_toolchain_missing what)
  set(packages "")
  if(INTRO_PLATFORM)
    include("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Platform.cmake")
    include("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platforms.cmake")
    intro_platform_get(${INTRO_PLATFORM} PACKAGES packages)
    list(JOIN packages ", " packages)
    set(packages " (Debian: ${packages})")
  endif()
  message(FATAL_ERROR "${what} not found${packages}")
endfunction()

function(intro_toolchain_needs file)
  if(NOT EXISTS "${file}")
    intro_toolchain_missing("${file}")
  endif()
endfunction()

# Programs (Python) are this machine's; libraries, headers and CMake
# packages are looked for under /usr/TRIPLET alone, so that none of this
# machine's is taken for the target's.
macro(intro_toolchain_root triplet)
  set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()
