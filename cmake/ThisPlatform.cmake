# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The platform this tree builds for (INTRO_PLATFORM, given to a cross build,
# else derived), its INTRO_DEBIAN_ARCH and its release plan, INTRO_PLAN.

if(NOT INTRO_PLATFORM)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
  if(processor MATCHES "^(amd64|x64)$")
    set(processor x86_64)
  elseif(processor STREQUAL "arm64")
    set(processor aarch64)
  endif()
  string(TOLOWER "${processor}-${CMAKE_SYSTEM_NAME}" INTRO_PLATFORM)
endif()
# A machine no entry names (a build from source on another architecture)
# is one of its own, without a Debian package.
get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
if(NOT INTRO_PLATFORM IN_LIST platforms)
  set(system Linux)
  if(CMAKE_SYSTEM_NAME MATCHES "^(Windows|WASI)$")
    set(system ${CMAKE_SYSTEM_NAME})
  endif()
  intro_platform(${INTRO_PLATFORM} SYSTEM ${system})
endif()
intro_platform_get(${INTRO_PLATFORM} DEBIAN_ARCH INTRO_DEBIAN_ARCH)
include(ReleasePlan)
# A cross-built tree's configure comes after the native one's, which checked.
if(NOT CMAKE_CROSSCOMPILING)
  intro_check_release_files()
endif()
intro_release_plan(${INTRO_PLATFORM} INTRO_PLAN)
