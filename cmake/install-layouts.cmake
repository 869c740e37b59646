# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Installs the build tree BUILD_DIR in the release's layouts under LAYOUTS,
# afresh, as cmake/Layouts.cmake describes them, and records the SHA-256 of
# each executable installed (EXECUTABLE, relative to each layout's prefix)
# in LAYOUTS/SHA256SUMS.
#
# Where PAGE is given, SOURCE_DIR/packaging/page.py, run by PYTHON, writes
# there the web page of the module installed, and its SHA-256 is recorded
# too.
#
# Usage: cmake -DBUILD_DIR=DIR -DLAYOUTS=DIR -DARCHIVE_TOP=NAME
#              -DEXECUTABLE=bin/intro -DDEB=ON|OFF
#              [-DPAGE=FILE -DPYTHON=PROGRAM -DSOURCE_DIR=DIR] -P install-layouts.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${LAYOUTS}")
set(archive "archive/${ARCHIVE_TOP}")
set(prefixes "${archive}")
set(components_${archive} Runtime Man Archive)
if(DEB)
  list(APPEND prefixes deb/usr)
  set(components_deb/usr Man Docs)
endif()

foreach(prefix IN LISTS prefixes)
  foreach(component IN LISTS components_${prefix})
    execute_process(
      COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --strip --component ${component} --prefix
              "${LAYOUTS}/${prefix}"
      RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "installing the component ${component} in ${LAYOUTS}/${prefix} failed")
    endif()
  endforeach()
endforeach()

# The executable is installed, and stripped, once: the Debian package's
# layout holds a copy of the very file the archive's holds.
set(sums "")
foreach(prefix IN LISTS prefixes)
  if(NOT prefix STREQUAL archive)
    get_filename_component(directory "${LAYOUTS}/${prefix}/${EXECUTABLE}" DIRECTORY)
    file(COPY "${LAYOUTS}/${archive}/${EXECUTABLE}" DESTINATION "${directory}")
  endif()
  file(SHA256 "${LAYOUTS}/${prefix}/${EXECUTABLE}" sha256)
  string(APPEND sums "${sha256}  ${prefix}/${EXECUTABLE}\n")
endforeach()
if(PAGE)
  get_filename_component(directory "${PAGE}" DIRECTORY)
  file(MAKE_DIRECTORY "${directory}")
  execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/packaging/page.py" write "${BUILD_DIR}/intro-manifest.json"
                          "${LAYOUTS}/${archive}/${EXECUTABLE}" --output "${PAGE}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the web page ${PAGE} failed")
  endif()
  file(SHA256 "${PAGE}" sha256)
  file(RELATIVE_PATH name "${LAYOUTS}" "${PAGE}")
  string(APPEND sums "${sha256}  ${name}\n")
endif()
file(WRITE "${LAYOUTS}/SHA256SUMS" "${sums}")
