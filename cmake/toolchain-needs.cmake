# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_toolchain_needs(FILE PACKAGE [WHAT]) stops a toolchain file, saying
# "WHAT not found (Debian: PACKAGE)", unless FILE is there.
function(intro_toolchain_needs file package)
  set(what "${file}")
  if(ARGC GREATER 2)
    set(what "${ARGV2}")
  endif()
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${what} not found (Debian: ${package})")
  endif()
endfunction()
