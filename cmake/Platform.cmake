# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_platform(NAME [SYSTEM Linux|Windows|WASI] [TOOLCHAIN FILE]
#                [RUNNER PROGRAM...] [RUNNER_PATHS DIR...] [RUNNER_ARGS ARG...]
#                [RUNNER_ENV VAR=VALUE...] [RUNNER_PACKAGE PACKAGE]
#                [ARCHIVE zip|tar.gz] [PACKAGES PACKAGE...] [DEBIAN_ARCH ARCH]
#                [CURRENT_RUNTIME] [LINUX_MINIMUM VERSION]
#                [PE_VERSIONS OS SUBSYSTEM] [WINDOWS_EXPORTS FILE]
#                [ALSO_RUN NAME VAR=VALUE...] [LEAVE_OUT PATTERN REASON...])
#
# Records one platform's entry (HACKING.md says what each field means), which
# intro_platform_get(NAME FIELD OUT) reads back; INTRO_PLATFORMS lists them.
# As a script, it prints the Debian packages the entries name, one a line.
cmake_minimum_required(VERSION 3.25)

function(intro_platform name)
  set(options CURRENT_RUNTIME)
  set(values SYSTEM TOOLCHAIN DEBIAN_ARCH RUNNER_PACKAGE LINUX_MINIMUM WINDOWS_EXPORTS ARCHIVE)
  set(lists RUNNER RUNNER_PATHS RUNNER_ARGS RUNNER_ENV PACKAGES PE_VERSIONS ALSO_RUN LEAVE_OUT)
  cmake_parse_arguments(PARSE_ARGV 1 arg "${options}" "${values}" "${lists}")
  set(wrong "")
  get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
  list(LENGTH arg_LEAVE_OUT count)
  math(EXPR odd "${count} % 2")
  if(NOT arg_SYSTEM)
    set(arg_SYSTEM Linux)
  endif()
  if(NOT arg_ARCHIVE)
    set(arg_ARCHIVE tar.gz)
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    set(wrong "unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  elseif(NOT name MATCHES "^[a-z0-9_.-]+$" OR NOT "${arg_DEBIAN_ARCH}" MATCHES "^[a-z0-9-]*$")
    set(wrong "a name or DEBIAN_ARCH of other characters than a-z, 0-9, _ . -")
  elseif(name IN_LIST platforms)
    set(wrong "declared twice")
  elseif(odd)
    set(wrong "LEAVE_OUT takes a pattern and its reason, in pairs")
  elseif(arg_TOOLCHAIN AND NOT (arg_RUNNER AND arg_RUNNER_PACKAGE))
    set(wrong "a cross-built platform names the RUNNER of its executable and its RUNNER_PACKAGE")
  elseif(NOT arg_SYSTEM MATCHES "^(Linux|Windows|WASI)$")
    set(wrong "SYSTEM is Linux, Windows or WASI")
  elseif(arg_DEBIAN_ARCH AND NOT arg_SYSTEM STREQUAL "Linux")
    set(wrong "only a Linux platform has a DEBIAN_ARCH")
  elseif(NOT arg_ARCHIVE MATCHES "^(zip|tar\\.gz)$")
    set(wrong "ARCHIVE is zip or tar.gz")
  endif()
  if(wrong)
    message(FATAL_ERROR "intro_platform(${name}): ${wrong}")
  endif()
  set_property(GLOBAL APPEND PROPERTY INTRO_PLATFORMS "${name}")
  foreach(field IN LISTS options values lists)
    set_property(GLOBAL PROPERTY "INTRO_PLATFORM_${name}_${field}" "${arg_${field}}")
  endforeach()
endfunction()

function(intro_platform_get name field out)
  get_property(value GLOBAL PROPERTY "INTRO_PLATFORM_${name}_${field}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include("${CMAKE_CURRENT_LIST_DIR}/platforms.cmake")
  get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
  set(packages "")
  foreach(platform IN LISTS platforms)
    intro_platform_get(${platform} PACKAGES named)
    intro_platform_get(${platform} RUNNER_PACKAGE runner_package)
    list(APPEND packages ${named} ${runner_package})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages "\n" packages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${packages}")
endif()
