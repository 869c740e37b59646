# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# How a toolchain file stops where what it needs is missing: naming the
# Debian packages of its platform's entry, INTRO_PLATFORM's, the one place
# they are written.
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
