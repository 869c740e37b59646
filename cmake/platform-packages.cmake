# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Prints, one a line, the Debian packages that the platforms' entries name,
# for .ci/run to install before the build. A package of another architecture
# is named with it, as in wine32:i386.
#
# Usage: cmake -P cmake/platform-packages.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/Platform.cmake")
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
