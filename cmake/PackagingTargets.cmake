# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The targets that package a build tree, through packaging/release.py, which
# reads the tree's intro-manifest.json and packs the layouts the build
# installed (cmake/Layouts.cmake); none builds anything:
#   deb      a Linux tree's Debian package, in packages/ of the tree
#   pack     for a native Linux tree, every release file but SHA256SUMS,
#            made from it and the cross-built trees once all are built, in
#            packages/ of the tree, for the release's tests to check
#   release  then, once they have passed, SHA256SUMS, which makes the files
#            packed a release
# The release preset runs them in that order, its tests between the two.
# Where Python is missing, each says so when built.

set(manifest "${PROJECT_BINARY_DIR}/intro-manifest.json")
set(driver "${PROJECT_SOURCE_DIR}/packaging/release.py")
if(Python3_Interpreter_FOUND)
  set(python "${Python3_EXECUTABLE}")
else()
  set(python ${CMAKE_COMMAND} -E echo "Packaging needs Python 3, which was not found:" COMMAND ${CMAKE_COMMAND} -E
             false)
endif()

set(actions "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND actions deb)
  if(NOT CMAKE_CROSSCOMPILING)
    list(APPEND actions pack release)
  endif()
endif()
foreach(action IN LISTS actions)
  add_custom_target(
    ${action}
    COMMAND ${python} "${driver}" ${action} "${manifest}" --output "${PROJECT_BINARY_DIR}/packages"
    USES_TERMINAL VERBATIM)
endforeach()
if(TARGET deb)
  add_dependencies(deb intro_layouts)
endif()
