# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_link_runtime_statically(TARGET)
#
# Links TARGET so that it starts without the dynamic loader having to find and
# relocate the C++ runtime: fully static where the toolchain has static forms
# of every library (glibc's libc.a, MinGW-w64), otherwise with just the C++
# runtime and libgcc static. MSVC gets its static runtime library.

include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

function(intro_link_runtime_statically target)
  if(MSVC)
    set_property(TARGET ${target} PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    return()
  endif()

  set(probe "#include <iostream>\nint main() { std::cout << 1 << std::endl; }\n")
  set(CMAKE_REQUIRED_QUIET ON)
  # A driver that accepts a flag only to ignore it (Apple's clang with
  # -static-libstdc++) must not count as linking statically.
  set(ignored_flag "argument unused|unused command line argument|unrecognized|unknown argument")

  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("${probe}" INTRO_LINKS_FULLY_STATIC FAIL_REGEX "${ignored_flag}")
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

  set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
  check_cxx_source_compiles("${probe}" INTRO_LINKS_RUNTIME_STATIC FAIL_REGEX "${ignored_flag}")
  if(INTRO_LINKS_RUNTIME_STATIC)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    message(STATUS "No static C library here: linking the C++ runtime statically, the C library dynamically")
    return()
  endif()

  message(WARNING "Static linking is not available with this toolchain: ${target} is linked dynamically")
endfunction()
