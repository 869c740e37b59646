# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Configures the project from SOURCE_DIR in WORK_DIR with a setting that
# holds what CMake would read as a variable, an environment variable or an
# escape, and checks that the build tree's manifest, which packaging reads,
# holds it as it was given, read once and never expanded again.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/configure_run.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
set(given [[X ${CMAKE_COMMAND} $ENV{HOME} \n\ <a@b>]])
# Not strict: a tool this machine lacks leaves its part out, and the
# manifest is written all the same.
intro_configure(${CMAKE_COMMAND} -E env --unset=CI ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}"
                -DINTRO_CROSS_PLATFORMS= "-DINTRO_MAINTAINER=${given}")
if(NOT result EQUAL 0)
  intro_configure_failed("the configure failed")
endif()
file(READ "${WORK_DIR}/intro-manifest.json" manifest)
string(JSON written GET "${manifest}" maintainer)
if(NOT written STREQUAL given)
  message(FATAL_ERROR "the manifest gives the maintainer as \"${written}\", not as it was given, \"${given}\"")
endif()
message("the manifest holds the setting as it was given: ${written}")
file(REMOVE_RECURSE "${WORK_DIR}")
