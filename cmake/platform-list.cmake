# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Prints each platform's release plan (cmake/ReleasePlan.cmake), as
# .ci/check-release reads it, a line a platform, its fields separated by
# tabs, "-" for an empty one: the platform; its system (Linux, Windows or
# WASI); whether it must link Debian's current runtime (yes or no); its
# archive, the archive's folder and its Debian architecture and package; its
# web page; the bills of materials beside its archive and its package; the
# executable's path in the archive (below the folder it is unpacked in) and
# in the package; and the command that runs the executable here: its runner,
# with its words and under env where the entry gives it an environment,
# "native" for the entry without a runner, or "-" where the runner is not
# installed.
#
# Usage: cmake -P cmake/platform-list.cmake
cmake_minimum_required(VERSION 3.25)
# The project's name and version, as its project() gives them.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt" project)
if(NOT project MATCHES "project\\([ \n]*([A-Za-z0-9_-]+)[ \n]+VERSION[ \n]+([0-9.]+)")
  message(FATAL_ERROR "CMakeLists.txt names no project and version")
endif()
set(PROJECT_NAME "${CMAKE_MATCH_1}")
set(PROJECT_VERSION "${CMAKE_MATCH_2}")
include("${CMAKE_CURRENT_LIST_DIR}/Platform.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/platforms.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/ReleasePlan.cmake")
intro_check_release_files()
get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
set(rows "")
foreach(platform IN LISTS platforms)
  foreach(field DEBIAN_ARCH CURRENT_RUNTIME RUNNER RUNNER_PATHS RUNNER_ARGS RUNNER_ENV)
    intro_platform_get(${platform} ${field} ${field})
  endforeach()
  intro_release_plan(${platform} plan)
  set(runner native)
  if(RUNNER)
    set(runner -)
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
  set(current no)
  if(CURRENT_RUNTIME)
    set(current yes)
  endif()
  list(GET plan_BOMS 0 archive_bom)
  set(deb_bom "")
  if(plan_DEB)
    list(GET plan_BOMS 1 deb_bom)
  endif()
  set(row "")
  foreach(value IN ITEMS "${platform}" "${plan_SYSTEM}" "${current}" "${plan_ARCHIVE}" "${plan_ARCHIVE_TOP}"
                         "${DEBIAN_ARCH}" "${plan_DEB}" "${plan_PAGE}" "${archive_bom}" "${deb_bom}"
                         "${plan_EXECUTABLE}" "${plan_DEB_EXECUTABLE}" "${runner}")
    if(value STREQUAL "")
      set(value -)
    endif()
    string(APPEND row "${value}\t")
  endforeach()
  string(REGEX REPLACE "\t$" "\n" row "${row}")
  string(APPEND rows "${row}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${rows}")
