# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds the Windows x86-64 executable with MinGW-w64, as a build of
# its own inside this one (windows/ in the build tree), so that a native build
# can test it under Wine and put it in the release.
#
# Defines the target intro_windows, which builds it and installs it stripped,
# exactly as it is released, and sets:
#   INTRO_WINDOWS_BUILD_DIR  its build tree
#   INTRO_WINDOWS_EXE        the installed intro.exe
# or, where the cross compiler is missing, sets INTRO_WINDOWS_MISSING to its
# name instead.

find_program(INTRO_MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++)
if(NOT INTRO_MINGW_CXX)
  set(INTRO_WINDOWS_MISSING "mingw_cxx")
  return()
endif()

include(ExternalProject)
set(INTRO_WINDOWS_BUILD_DIR "${PROJECT_BINARY_DIR}/windows/build")
set(prefix "${PROJECT_BINARY_DIR}/windows/install")
ExternalProject_Add(
  intro_windows
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${INTRO_WINDOWS_BUILD_DIR}"
  PREFIX "${PROJECT_BINARY_DIR}/windows"
  INSTALL_DIR "${prefix}"
  CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
             -DCMAKE_BUILD_TYPE=Release
             -DBUILD_TESTING=OFF
             -DINTRO_PRESET=windows
             "-DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}"
             -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
  # MinGW's strip writes the current time into the PE header, or
  # SOURCE_DATE_EPOCH where that is set; 0 keeps the header free of a time,
  # as the linker left it.
  INSTALL_COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_COMMAND} --install <BINARY_DIR> --strip
  BUILD_ALWAYS ON)
set(INTRO_WINDOWS_EXE "${prefix}/bin/intro.exe")
