# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The target `release` of a native Linux build: every release file, made from
# this build tree and the cross-built ones, in packages/ of the build tree.
# packaging/release.cmake says what it does.

set(trees "${PROJECT_BINARY_DIR}")
set(missing "")
foreach(name IN LISTS INTRO_CROSS_ENTRIES)
  string(TOUPPER "${name}" upper)
  if(INTRO_${upper}_MISSING)
    list(APPEND missing "the ${name} executable (${INTRO_${upper}_MISSING})")
  else()
    list(APPEND trees "${INTRO_${upper}_BUILD_DIR}")
  endif()
endforeach()
if(NOT Python3_Interpreter_FOUND)
  list(APPEND missing "archives packed by Python 3 (python3 not found)")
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
foreach(name IN LISTS INTRO_CROSS_TARGETS)
  if(TARGET intro_${name})
    add_dependencies(release intro_${name})
  endif()
endforeach()
