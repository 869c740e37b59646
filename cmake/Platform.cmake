# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_platform(NAME [SYSTEM Linux|Windows|WASI] [TOOLCHAIN FILE]
#                [RUNNER PROGRAM...] [RUNNER_PATHS DIR...]
#                [RUNNER_ARGS ARG...] [RUNNER_ENV VAR=VALUE...]
#                [RUNNER_PACKAGE PACKAGE] [ARCHIVE zip|tar.gz]
#                [PACKAGES PACKAGE...] [DEBIAN_ARCH ARCH] [CURRENT_RUNTIME]
#                [LINUX_MINIMUM VERSION]
#                [PE_VERSIONS OS SUBSYSTEM] [WINDOWS_EXPORTS FILE]
#                [ALSO_RUN NAME VAR=VALUE...]
#                [LEAVE_OUT PATTERN REASON...])
#
# Declares one platform intro is built for, as cmake/platforms.cmake lists
# them. NAME is the platform as the release files name it (x86_64-linux,
# aarch64-linux, x86_64-windows). A platform with a TOOLCHAIN file is
# cross-built by a native Linux build; the one without is that native build.
#   SYSTEM        what it runs on, as CMake names it: Linux (the default),
#                 Windows or WASI. Its release files (cmake/ReleasePlan.cmake)
#                 and how the release is checked follow from it; its
#                 toolchain file must build for it
#   RUNNER        the program that runs the platform's executable here (an
#                 emulator, or Wine), looked for under these names in order,
#                 also in RUNNER_PATHS; RUNNER_ARGS are the words it takes
#                 before the executable, RUNNER_ENV is the environment it
#                 needs, and RUNNER_PACKAGE the Debian package that installs it
#   ARCHIVE       the release archive's format: zip, or tar.gz (the default)
#   PACKAGES      the other Debian packages that build and check it here
#   DEBIAN_ARCH   Debian's name for its architecture, where it has a .deb
#   CURRENT_RUNTIME
#                 for one of Debian's release architectures, whose glibc and
#                 GCC runtime Debian updates with every point release: the
#                 executable must link the current ones, as the native
#                 build's are (PLATFORM.current-runtime)
#   LINUX_MINIMUM for Linux, the oldest kernel the executable runs on, which
#                 its ELF ABI tag must give (the C library refuses to start
#                 on an older one), as the README states it
#   PE_VERSIONS   for Windows, the operating-system and subsystem versions
#                 its .exe's header must give (the loader refuses to start
#                 it on an older Windows), as MAJOR.MINOR
#   WINDOWS_EXPORTS for Windows, the list of the functions that the oldest
#                 Windows it runs on exports, per DLL: the .exe may import
#                 only those
#   ALSO_RUN      another run of the command-line cases, named NAME, with
#                 VAR=VALUE added to the runner's environment (another CPU)
#   LEAVE_OUT     command-line cases that mean nothing under its runner, each
#                 a gtest filter pattern followed by the reason
#
# Only records the entry, so that a script (cmake/platform-packages.cmake)
# can read the entries as the build does: intro_platform_get() reads one back,
# and the global property INTRO_PLATFORMS lists them in order.

set(INTRO_PLATFORM_FIELDS
    SYSTEM
    CURRENT_RUNTIME
    TOOLCHAIN
    RUNNER
    RUNNER_PATHS
    RUNNER_ARGS
    RUNNER_ENV
    ARCHIVE
    RUNNER_PACKAGE
    PACKAGES
    DEBIAN_ARCH
    LINUX_MINIMUM
    PE_VERSIONS
    WINDOWS_EXPORTS
    ALSO_RUN
    LEAVE_OUT)

function(intro_platform name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CURRENT_RUNTIME" "SYSTEM;TOOLCHAIN;DEBIAN_ARCH;RUNNER_PACKAGE;LINUX_MINIMUM;WINDOWS_EXPORTS;ARCHIVE"
                        "RUNNER;RUNNER_PATHS;RUNNER_ARGS;RUNNER_ENV;PACKAGES;PE_VERSIONS;ALSO_RUN;LEAVE_OUT")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "intro_platform(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  # Names that go into file names and JSON as they are.
  if(NOT name MATCHES "^[a-z0-9_.-]+$" OR NOT "${arg_DEBIAN_ARCH}" MATCHES "^[a-z0-9-]*$")
    message(FATAL_ERROR "intro_platform(${name}): a name or DEBIAN_ARCH of other characters than a-z, 0-9, _ . -")
  endif()
  get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
  if(name IN_LIST platforms)
    message(FATAL_ERROR "intro_platform(${name}): declared twice")
  endif()
  list(LENGTH arg_LEAVE_OUT count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "intro_platform(${name}): LEAVE_OUT takes a pattern and its reason, in pairs")
  endif()
  if(arg_TOOLCHAIN AND NOT (arg_RUNNER AND arg_RUNNER_PACKAGE))
    message(FATAL_ERROR "intro_platform(${name}): a cross-built platform names the RUNNER of its executable and its RUNNER_PACKAGE")
  endif()
  if(NOT arg_SYSTEM)
    set(arg_SYSTEM Linux)
  elseif(NOT arg_SYSTEM MATCHES "^(Linux|Windows|WASI)$")
    message(FATAL_ERROR "intro_platform(${name}): SYSTEM is Linux, Windows or WASI")
  endif()
  if(arg_DEBIAN_ARCH AND NOT arg_SYSTEM STREQUAL "Linux")
    message(FATAL_ERROR "intro_platform(${name}): only a Linux platform has a DEBIAN_ARCH")
  endif()
  if(NOT arg_ARCHIVE)
    set(arg_ARCHIVE tar.gz)
  elseif(NOT arg_ARCHIVE MATCHES "^(zip|tar\\.gz)$")
    message(FATAL_ERROR "intro_platform(${name}): ARCHIVE is zip or tar.gz")
  endif()
  set_property(GLOBAL APPEND PROPERTY INTRO_PLATFORMS "${name}")
  foreach(field IN LISTS INTRO_PLATFORM_FIELDS)
    set_property(GLOBAL PROPERTY "INTRO_PLATFORM_${name}_${field}" "${arg_${field}}")
  endforeach()
endfunction()

# intro_platform_get(NAME FIELD OUT): sets OUT to the entry's FIELD.
function(intro_platform_get name field out)
  get_property(value GLOBAL PROPERTY "INTRO_PLATFORM_${name}_${field}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
