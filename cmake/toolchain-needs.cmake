# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# A toolchain file's way to stop where a file it needs is missing, naming
# the Debian package that installs it.
function(intro_toolchain_needs file package)
  set(what "${file}")
  if(ARGC GREATER 2)
    set(what "${ARGV2}")
  endif()
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${what} not found (Debian: ${package})")
  endif()
endfunction()
