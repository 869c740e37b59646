# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_cross_build(NAME TOOLCHAIN FILE PRESET PRESET
#                   RUNNER PROGRAM... RUNNER_PACKAGE PACKAGE [RUNNER_PATHS DIR...])
#
# Cross-builds intro for another platform with the toolchain file FILE, as a
# build of its own inside this one (NAME/build in the build tree), so that a
# native build can test the executable and put it in the release. PRESET is
# the configure preset that makes the same build on its own. PROGRAM names
# the program that runs the executable on this machine (an emulator, or
# Wine), which PACKAGE installs.
#
# Adds NAME to INTRO_CROSS_ENTRIES. Only the targets INTRO_CROSS lists are
# built: for each, defines the target intro_NAME, which builds the executable
# and installs it stripped, exactly as it is released, in NAME/install, adds
# NAME to INTRO_CROSS_TARGETS, and sets, with <NAME> in upper case:
#   INTRO_<NAME>_SYSTEM     the system built for (CMAKE_SYSTEM_NAME)
#   INTRO_<NAME>_BUILD_DIR  the build tree
#   INTRO_<NAME>_EXE        the installed executable
#   INTRO_<NAME>_RUNNER     the program that runs it here
#   INTRO_<NAME>_MISSING    what is missing to build it, or empty
#   INTRO_<NAME>_RUNNER_MISSING  what is missing to run it, or empty
# Where INTRO_CROSS leaves the target out, or its toolchain file fails (its
# compiler is missing), nothing is built and INTRO_<NAME>_MISSING says why:
# then the toolchain file's own message.

include(ExternalProject)

function(intro_cross_build name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TOOLCHAIN;PRESET;RUNNER_PACKAGE" "RUNNER;RUNNER_PATHS")
  string(TOUPPER "${name}" upper)
  set(var "INTRO_${upper}")
  set(toolchain "${PROJECT_SOURCE_DIR}/${arg_TOOLCHAIN}")
  set(INTRO_CROSS_ENTRIES ${INTRO_CROSS_ENTRIES} ${name} PARENT_SCOPE)
  if(NOT name IN_LIST INTRO_CROSS)
    set(${var}_MISSING "left out by INTRO_CROSS" PARENT_SCOPE)
    return()
  endif()
  set(INTRO_CROSS_TARGETS ${INTRO_CROSS_TARGETS} ${name} PARENT_SCOPE)

  # The toolchain file, run on its own, says whether its compiler is here and
  # what system it builds for.
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DTOOLCHAIN=${toolchain}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CrossProbe.cmake"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE system
    ERROR_VARIABLE error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    string(REGEX REPLACE "^.*CMake Error[^\n]*\n" "" error "${error}")
    string(REGEX REPLACE "Call Stack.*$" "" error "${error}")
    string(REGEX REPLACE "[ \n]+" " " error "${error}")
    string(STRIP "${error}" error)
    message(STATUS "Not cross-building for ${name}: ${error}")
    set(${var}_MISSING "${error}" PARENT_SCOPE)
    set(${var}_RUNNER_MISSING "" PARENT_SCOPE)
    return()
  endif()

  find_program(${var}_RUNNER NAMES ${arg_RUNNER} PATHS ${arg_RUNNER_PATHS})
  if(${var}_RUNNER)
    set(${var}_RUNNER_MISSING "" PARENT_SCOPE)
  else()
    list(GET arg_RUNNER 0 runner)
    set(${var}_RUNNER_MISSING "${runner} (Debian: ${arg_RUNNER_PACKAGE})" PARENT_SCOPE)
  endif()

  set(build_dir "${PROJECT_BINARY_DIR}/${name}/build")
  set(prefix "${PROJECT_BINARY_DIR}/${name}/install")
  ExternalProject_Add(
    intro_${name}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${build_dir}"
    PREFIX "${PROJECT_BINARY_DIR}/${name}"
    INSTALL_DIR "${prefix}"
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${toolchain}"
               -DCMAKE_BUILD_TYPE=Release
               -DBUILD_TESTING=OFF
               "-DINTRO_PRESET=${arg_PRESET}"
               "-DINTRO_MAINTAINER=${INTRO_MAINTAINER}"
               "-DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}"
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    # MinGW's strip writes the current time into the PE header, or
    # SOURCE_DATE_EPOCH where that is set; 0 keeps the header free of a time,
    # as the linker left it. ELF's strip writes none.
    INSTALL_COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_COMMAND} --install <BINARY_DIR> --strip
    BUILD_ALWAYS ON)

  set(exe "${prefix}/${CMAKE_INSTALL_BINDIR}/${PROJECT_NAME}")
  if(system STREQUAL "Windows")
    string(APPEND exe ".exe")
  endif()
  set(${var}_SYSTEM "${system}" PARENT_SCOPE)
  set(${var}_BUILD_DIR "${build_dir}" PARENT_SCOPE)
  set(${var}_EXE "${exe}" PARENT_SCOPE)
  set(${var}_MISSING "" PARENT_SCOPE)
endfunction()
