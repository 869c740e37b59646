# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The targets that package a build tree, both through packaging/release.py,
# which reads the tree's intro-manifest.json and packs the layouts the build
# installed (cmake/Layouts.cmake); neither builds anything:
#   deb      a Linux tree's Debian package, in packages/ of the tree
#   release  for a native Linux tree, every release file, made from it and
#            the cross-built trees once all are built and tested, in
#            packages/ of the tree
# Where Python is missing, each says so when built.

set(manifest "${PROJECT_BINARY_DIR}/intro-manifest.json")
set(driver "${PROJECT_SOURCE_DIR}/packaging/release.py")
if(Python3_Interpreter_FOUND)
  set(python "${Python3_EXECUTABLE}")
else()
  set(python ${CMAKE_COMMAND} -E echo "Packaging needs Python 3, which was not found:" COMMAND ${CMAKE_COMMAND} -E
             false)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_custom_target(
    deb
    COMMAND ${python} "${driver}" deb "${manifest}" --output "${PROJECT_BINARY_DIR}/packages"
    USES_TERMINAL VERBATIM)
  add_dependencies(deb intro_layouts)
endif()

if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_custom_target(
    release
    COMMAND ${python} "${driver}" release "${manifest}" --output "${PROJECT_BINARY_DIR}/packages"
    USES_TERMINAL VERBATIM)
endif()
