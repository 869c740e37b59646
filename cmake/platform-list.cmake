# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Prints the platforms' entries as .ci/check-release reads them, a line
# each, its fields separated by tabs: the platform, its Debian architecture
# (or -), whether it must link Debian's current runtime (yes or no), its
# archive's format, and the command that runs its executable here: its
# runner, with its words and under env where the entry gives it an
# environment, or - natively or where the runner is not installed.
#
# Usage: cmake -P cmake/platform-list.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/Platform.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/platforms.cmake")
get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
set(rows "")
foreach(platform IN LISTS platforms)
  foreach(field DEBIAN_ARCH CURRENT_RUNTIME ARCHIVE RUNNER RUNNER_PATHS RUNNER_ARGS RUNNER_ENV)
    intro_platform_get(${platform} ${field} ${field})
  endforeach()
  set(runner -)
  if(RUNNER)
    find_program(runner_${platform} NAMES ${RUNNER} PATHS ${RUNNER_PATHS} NO_CACHE)
    if(runner_${platform})
      list(JOIN RUNNER_ARGS " " words)
      string(STRIP "${runner_${platform}} ${words}" runner)
      if(RUNNER_ENV)
        list(JOIN RUNNER_ENV " " environment)
        set(runner "env ${environment} ${runner}")
      endif()
    endif()
  endif()
  if(NOT DEBIAN_ARCH)
    set(DEBIAN_ARCH -)
  endif()
  set(current no)
  if(CURRENT_RUNTIME)
    set(current yes)
  endif()
  string(APPEND rows "${platform}\t${DEBIAN_ARCH}\t${current}\t${ARCHIVE}\t${runner}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${rows}")
