# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Configures the project from SOURCE_DIR with GoogleTest hidden from CMake, in
# build trees under WORK_DIR, as the README's build-and-run line does on a
# machine without it. Without CI the tests must be left out with a message
# and the program must build and print FIXTURE. Where the build is strict,
# with CI set (which makes INTRO_STRICT the default) and in the release
# preset whatever the environment, the configure must fail, naming the
# package to install.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/fixtures_verdict.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/configure_run.cmake")
if(FIXTURES_DIFFER)
  return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
set(hidden -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

intro_configure(${CMAKE_COMMAND} -E env --unset=CI ${CMAKE_COMMAND} --preset default -S "${SOURCE_DIR}" -B
                "${WORK_DIR}/plain" ${hidden})
if(NOT result EQUAL 0)
  intro_configure_failed("without GoogleTest and without CI, the configure failed")
endif()
if(NOT output MATCHES "Left out here: [^\n]*the tests: GoogleTest not found \\(Debian: libgtest-dev\\)")
  message(FATAL_ERROR "the configure did not say that the tests are left out:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/plain" --target intro RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "without GoogleTest, building intro failed (${result}):\n${output}")
endif()
execute_process(COMMAND "${WORK_DIR}/plain/intro" RESULT_VARIABLE result OUTPUT_VARIABLE printed)
file(READ "${FIXTURE}" expected)
if(NOT result EQUAL 0 OR NOT printed STREQUAL expected)
  message(FATAL_ERROR "without GoogleTest, intro printed (status ${result}):\n${printed}")
endif()

foreach(strict IN ITEMS "CI=true default" "--unset=CI release")
  separate_arguments(strict UNIX_COMMAND "${strict}")
  list(GET strict 0 environment)
  list(GET strict 1 preset)
  set(how "${environment} and the ${preset} preset")
  # Whatever else this machine lacks, the strict configure names it too.
  intro_configure(${CMAKE_COMMAND} -E env ${environment} ${CMAKE_COMMAND} --preset ${preset} -S "${SOURCE_DIR}" -B
                  "${WORK_DIR}/strict" ${hidden})
  if(result EQUAL 0)
    intro_configure_failed("with ${how}, the configure went on without GoogleTest")
  endif()
  if(NOT errors MATCHES "GoogleTest not found \\(Debian: libgtest-dev\\), and INTRO_STRICT needs the tests")
    intro_configure_failed("with ${how}, the configure failed without naming GoogleTest")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/strict")
endforeach()
message("without GoogleTest: the program builds and runs, and CI and the release stop at the configure")
file(REMOVE_RECURSE "${WORK_DIR}")
