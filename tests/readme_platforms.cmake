# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless the READMEs' table of release files promises, for each Linux
# platform, the oldest kernel that its entry in cmake/platforms.cmake states
# (and the test PLATFORM.abi-tag finds in its executable): the row of its
# archive, as its release plan names it, says "Linux X.Y or later" in
# README.md and "Linux X.Y atau yang lebih baru" in README.id.md.
#
# Usage: cmake -DSOURCE_DIR=DIR -DNAME=intro -DVERSION=X.Y.Z -P readme_platforms.cmake
cmake_minimum_required(VERSION 3.25)
set(PROJECT_NAME "${NAME}")
set(PROJECT_VERSION "${VERSION}")
include("${SOURCE_DIR}/cmake/Platform.cmake")
include("${SOURCE_DIR}/cmake/platforms.cmake")
include("${SOURCE_DIR}/cmake/ReleasePlan.cmake")

set(problems "")
get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
foreach(readme_and_words "README.md|or later" "README.id.md|atau yang lebih baru")
  string(REPLACE "|" ";" readme_and_words "${readme_and_words}")
  list(GET readme_and_words 0 readme)
  list(GET readme_and_words 1 later)
  file(STRINGS "${SOURCE_DIR}/${readme}" rows REGEX "^\\|")
  foreach(platform IN LISTS platforms)
    intro_platform_get(${platform} LINUX_MINIMUM minimum)
    if(NOT minimum)
      continue()
    endif()
    intro_release_plan(${platform} plan)
    string(JSON archive GET "${plan}" archive)
    set(file "`${archive}`")
    set(row "")
    foreach(candidate IN LISTS rows)
      string(FIND "${candidate}" "${file}" at)
      if(NOT at EQUAL -1)
        set(row "${candidate}")
      endif()
    endforeach()
    if(NOT row)
      list(APPEND problems "${readme}: no row for ${file}")
    else()
      string(FIND "${row}" "Linux ${minimum} ${later}" at)
      if(at EQUAL -1)
        list(APPEND problems "${readme}: the row of ${file} does not say \"Linux ${minimum} ${later}\"")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${problems}")
endif()
