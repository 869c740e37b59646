# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The release plans of the platforms' entries (cmake/ReleasePlan.cmake): the
# project's own entries give every release file a name of its own, and two
# entries whose files would share one stop the configure, naming the file:
# a second riscv64 package, a second web page.
#
# Usage: cmake -DSOURCE_DIR=DIR -P release_plan.cmake
cmake_minimum_required(VERSION 3.25)

if(DEFINED CASE)
  # One case, run on its own: the project's entries and the case's one more.
  set(PROJECT_NAME intro)
  set(PROJECT_VERSION 1.0.0)
  include("${SOURCE_DIR}/cmake/Platform.cmake")
  include("${SOURCE_DIR}/cmake/platforms.cmake")
  include("${SOURCE_DIR}/cmake/ReleasePlan.cmake")
  if(CASE STREQUAL "second-riscv64-package")
    intro_platform(riscv64-another-linux TOOLCHAIN cmake/riscv64-linux-gnu.cmake RUNNER qemu-riscv64 RUNNER_PACKAGE qemu-user
                   DEBIAN_ARCH riscv64)
  elseif(CASE STREQUAL "second-page")
    intro_platform(wasm32-wasip1 SYSTEM WASI TOOLCHAIN cmake/wasm32-wasi.cmake RUNNER node RUNNER_PACKAGE nodejs)
  endif()
  intro_check_release_files()
  message("every release file has a name of its own")
  return()
endif()

set(problems "")
foreach(case IN ITEMS "own;0;every release file has a name of its own"
                      "second-riscv64-package;1;would make the release file intro_1.0.0_riscv64.deb, as riscv64-linux does: give each entry its own name and Debian architecture .an entry without a .deb leaves DEBIAN_ARCH out."
                      "second-page;1;would make the release file intro-1.0.0.html, as wasm32-wasi does")
  list(GET case 0 name)
  list(GET case 1 status)
  list(GET case 2 words)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${SOURCE_DIR}" "-DCASE=${name}" -P "${CMAKE_CURRENT_LIST_FILE}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(NOT result STREQUAL status OR NOT out MATCHES "${words}")
    list(APPEND problems "${name}: status ${result}, and not \"${words}\": ${out}")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${problems}")
endif()
message("the release plans give every file a name of its own, and refuse two entries that share one")
