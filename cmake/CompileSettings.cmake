# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_compile_settings(TARGET PROGRAM|LAUNCHER|TEST)
#
# The compile and link settings of each of the project's executables, written
# once: standard C++17 without extensions and high warnings for all; the
# sanitizers of INTRO_SANITIZERS for the program and its tests; the static
# runtime for the program (unless it is sanitized) and for the Windows tests'
# launcher, which must start where the program does.

include(StaticRuntime)
include(Sanitizers)

function(intro_compile_settings target kind)
  target_compile_features(${target} PRIVATE cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE $<IF:$<CXX_COMPILER_ID:MSVC>,/W4,-Wall;-Wextra;-Wpedantic>)
  # MSVC calls std::strerror unsafe (C4996), which under INTRO_STRICT's /WX
  # would stop the build; the standard's function is what the program means.
  target_compile_definitions(${target} PRIVATE $<$<CXX_COMPILER_ID:MSVC>:_CRT_SECURE_NO_WARNINGS>)
  if(kind STREQUAL "LAUNCHER")
    intro_link_runtime_statically(${target})
  elseif(INTRO_SANITIZERS)
    if(kind STREQUAL "PROGRAM" AND INTRO_STATIC)
      message(FATAL_ERROR "The sanitizers need a dynamically linked program: configure with -DINTRO_STATIC=OFF")
    endif()
    intro_enable_sanitizers(${target})
  elseif(kind STREQUAL "PROGRAM" AND INTRO_STATIC)
    intro_link_runtime_statically(${target})
  endif()
endfunction()
