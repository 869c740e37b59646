# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_compile_settings(TARGET PROGRAM|LAUNCHER|TEST): the compile and link
# settings of each executable, once, for GCC and Clang. The Windows tests'
# launcher links statically, as it must start where the program does.

include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# Fully static where the toolchain has static forms of every library, else
# the C++ runtime and libgcc alone.
function(intro_link_runtime_statically target)
  set(probe "#include <iostream>\nint main() { std::cout << 1 << std::endl; }\n")
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("${probe}" INTRO_LINKS_FULLY_STATIC)
  if(INTRO_LINKS_FULLY_STATIC)
    target_link_options(${target} PRIVATE -static)
    # Dropping the parts of the static libraries that nothing calls makes the
    # file smaller and start-up touch fewer pages.
    check_linker_flag(CXX -Wl,--gc-sections INTRO_LINKER_HAS_GC_SECTIONS)
    if(INTRO_LINKER_HAS_GC_SECTIONS)
      target_link_options(${target} PRIVATE -Wl,--gc-sections)
    endif()
    return()
  endif()
  message(STATUS "No static C library here: linking the C++ runtime statically, the C library dynamically")
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()

function(intro_compile_settings target kind)
  target_compile_features(${target} PRIVATE cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(kind STREQUAL "LAUNCHER")
    intro_link_runtime_statically(${target})
  elseif(INTRO_SANITIZERS)
    if(kind STREQUAL "PROGRAM" AND INTRO_STATIC)
      message(FATAL_ERROR "The sanitizers need a dynamically linked program: configure with -DINTRO_STATIC=OFF")
    endif()
    list(JOIN INTRO_SANITIZERS "," sanitizers)
    target_compile_options(${target} PRIVATE -fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer
                                             -g)
    target_link_options(${target} PRIVATE -fsanitize=${sanitizers})
  elseif(kind STREQUAL "PROGRAM" AND INTRO_STATIC)
    intro_link_runtime_statically(${target})
  endif()
endfunction()
