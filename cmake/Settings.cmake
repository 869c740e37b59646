# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The build's settings, each with its one default, and who the project is.
# intro_missing(NEEDS MISSING) fails a strict configure, or leaves NEEDS out
# for intro_report_left_out() to say at its end.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# What CI and the release make strict, in one setting; the one place the
# build reads CI.
if("$ENV{CI}")
  set(strict_default ON)
else()
  set(strict_default OFF)
endif()
option(INTRO_STRICT "Turn warnings into errors, and fail the configure where a tool the build or its tests need is missing"
       ${strict_default})
if(INTRO_STRICT)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

option(INTRO_STATIC "Link the C++ runtime, and the C library where possible, statically" ON)
set(INTRO_CROSS_PLATFORMS "all"
    CACHE STRING "The platforms of cmake/platforms.cmake a native Linux build cross-builds, tests and releases: all, none (empty) or a list")
set(INTRO_SANITIZERS "" CACHE STRING "Sanitizers to build the program and its tests with, such as address;undefined")
option(INTRO_LINT "Run clang-tidy and cppcheck on every compile, and the lint tests" OFF)
if(INTRO_LINT)
  set(CMAKE_CXX_CLANG_TIDY clang-tidy)
  set(CMAKE_CXX_CPPCHECK cppcheck --enable=warning,style,performance,portability --inconclusive --library=googletest
                         "--suppressions-list=${PROJECT_SOURCE_DIR}/tests/lint/cppcheck-suppressions.txt"
                         --error-exitcode=1 --quiet)
endif()
# Where .ci/install-npm-tools puts the tests' npm packages: the folder their pins name.
file(READ "${PROJECT_SOURCE_DIR}/tests/npm-tools/package.json" npm_tools)
string(JSON npm_tools GET "${npm_tools}" config folder)
set(INTRO_NPM_TOOLS "${PROJECT_SOURCE_DIR}/${npm_tools}" CACHE PATH "The folder whose node_modules holds the tests' npm packages")
option(INTRO_TEST_RELEASE_FILES "Also test the release files packed in packages/, as the release preset does" OFF)
# The release warns while a package names this placeholder, whose domain can
# never be reached.
set(INTRO_MAINTAINER_PLACEHOLDER "Unnamed Packager <packager@unnamed.invalid>")
set(INTRO_MAINTAINER "${INTRO_MAINTAINER_PLACEHOLDER}"
    CACHE STRING "Name and address the Debian package gives as its maintainer")

set(INTRO_AUTHORS "The intro authors")
set(INTRO_LICENCE "MIT")
set(INTRO_COPYRIGHT_YEARS "2026")
set(INTRO_COPYRIGHT "Copyright (c) ${INTRO_COPYRIGHT_YEARS} ${INTRO_AUTHORS}")

function(intro_missing needs missing)
  if(INTRO_STRICT)
    # An error that lets the configure go on, so that it names everything
    # missing at once, and then stops.
    message(SEND_ERROR "${missing}, and INTRO_STRICT needs ${needs}")
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY INTRO_LEFT_OUT "${needs}: ${missing}")
  # What to install, where the message ends by naming it.
  if(missing MATCHES "\\(([^()]*)\\)$")
    set(missing "${CMAKE_MATCH_1}")
  endif()
  set_property(GLOBAL APPEND PROPERTY INTRO_LEFT_OUT_TESTS "left out: ${needs} (${missing})")
endfunction()

# Says what was left out at the configure's end, and, where the tests are
# built, at the end of their run too: a test for each that never runs,
# "left out: NEEDS (what to install)", which CTest lists last.
function(intro_report_left_out)
  get_property(left_out GLOBAL PROPERTY INTRO_LEFT_OUT)
  get_property(tests GLOBAL PROPERTY INTRO_LEFT_OUT_TESTS)
  if(NOT left_out)
    return()
  endif()
  if(TARGET intro_cli_test)
    list(REMOVE_DUPLICATES tests)
    foreach(test IN LISTS tests)
      add_test(NAME "${test}" COMMAND ${CMAKE_COMMAND} -E true)
      set_tests_properties("${test}" PROPERTIES DISABLED TRUE)
    endforeach()
  endif()
  list(REMOVE_DUPLICATES left_out)
  list(JOIN left_out "; " left_out)
  message(STATUS "Left out here: ${left_out}. Install what is missing and configure again")
endfunction()
