# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The target `release` of a native Linux build: every release file, made from
# this build tree and the cross-built ones, in packages/ of the build tree.
# packaging/release.cmake says what it does.

set(trees "${PROJECT_BINARY_DIR}")
set(missing "")
if(TARGET intro_windows)
  list(APPEND trees "${INTRO_WINDOWS_BUILD_DIR}")
else()
  list(APPEND missing "the Windows executable, but MinGW-w64 was not found when this tree was configured "
                      "(Debian: g++-mingw-w64-x86-64-win32)")
endif()
if(NOT Python3_Interpreter_FOUND)
  list(APPEND missing "archives packed by Python 3, which was not found when this tree was configured")
endif()
list(JOIN missing "; " missing)

add_custom_target(
  release
  COMMAND
    ${CMAKE_COMMAND} "-DTREES=${trees}" "-DMISSING=${missing}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DNAME=${PROJECT_NAME}" "-DVERSION=${PROJECT_VERSION}" "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
    "-DOUTPUT_DIR=${PROJECT_BINARY_DIR}/packages" "-DSTAGE_DIR=${PROJECT_BINARY_DIR}/release-stage"
    "-DPYTHON=${Python3_EXECUTABLE}" -P "${PROJECT_SOURCE_DIR}/packaging/release.cmake"
  USES_TERMINAL VERBATIM)
add_dependencies(release intro intro_debian_files)
foreach(target intro_notices intro_windows)
  if(TARGET ${target})
    add_dependencies(release ${target})
  endif()
endforeach()
