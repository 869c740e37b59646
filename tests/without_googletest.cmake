# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Configures the project from SOURCE_DIR with GoogleTest hidden from CMake, in
# build trees under WORK_DIR, as the README's build-and-run line does on a
# machine without it. Without CI the tests must be left out with a message
# and the program must build and print FIXTURE; with CI, which makes
# INTRO_STRICT the default, the configure must fail, naming what is missing.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
set(hidden -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(result "${result}" PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

run(configure ${CMAKE_COMMAND} -E env --unset=CI ${CMAKE_COMMAND} --preset default -S "${SOURCE_DIR}" -B
    "${WORK_DIR}/plain" ${hidden})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "without GoogleTest and without CI, the configure failed (${result}):\n${output}")
endif()
if(NOT output MATCHES "GoogleTest not found \\(Debian: libgtest-dev\\): the tests are left out")
  message(FATAL_ERROR "the configure did not say that the tests are left out:\n${output}")
endif()

run(build ${CMAKE_COMMAND} --build "${WORK_DIR}/plain" --target intro)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "without GoogleTest, building intro failed (${result}):\n${output}")
endif()
execute_process(COMMAND "${WORK_DIR}/plain/intro" RESULT_VARIABLE result OUTPUT_VARIABLE printed)
file(READ "${FIXTURE}" expected)
if(NOT result EQUAL 0 OR NOT printed STREQUAL expected)
  message(FATAL_ERROR "without GoogleTest, intro printed (status ${result}):\n${printed}")
endif()

run(configure ${CMAKE_COMMAND} -E env CI=true ${CMAKE_COMMAND} --preset default -S "${SOURCE_DIR}" -B
    "${WORK_DIR}/ci" ${hidden})
if(result EQUAL 0)
  message(FATAL_ERROR "with CI set, the configure went on without GoogleTest:\n${output}")
endif()
if(NOT output MATCHES "GoogleTest not found \\(Debian: libgtest-dev\\), and INTRO_STRICT")
  message(FATAL_ERROR "with CI set, the configure failed for another reason:\n${output}")
endif()
message("without GoogleTest: the program builds and runs, and CI stops at the configure")
file(REMOVE_RECURSE "${WORK_DIR}")
