# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Installs the build tree BUILD_DIR afresh in its layouts under LAYOUTS:
#   archive/ARCHIVE_TOP/  the components Runtime, Man and Archive, stripped
#   deb/usr/              Man, Docs and a copy of the archive's executable,
#                         where DEB_EXECUTABLE is given
#   page/                 the web page, where PAGE is given
#   SHA256SUMS            of each executable and the page, which packaging
#                         refuses once it no longer matches
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${LAYOUTS}")
function(intro_install_components prefix)
  foreach(component IN LISTS ARGN)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --strip --component ${component} --prefix
              "${LAYOUTS}/${prefix}"
      RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "installing the component ${component} in ${LAYOUTS}/${prefix} failed")
    endif()
  endforeach()
endfunction()

intro_install_components("archive/${ARCHIVE_TOP}" Runtime Man Archive)
if(NOT EXISTS "${LAYOUTS}/archive/${EXECUTABLE}")
  message(FATAL_ERROR "the build installed no ${LAYOUTS}/archive/${EXECUTABLE}, where the release plan has it")
endif()
file(SHA256 "${LAYOUTS}/archive/${EXECUTABLE}" sha256)
set(sums "${sha256}  archive/${EXECUTABLE}\n")
if(DEB_EXECUTABLE)
  intro_install_components(deb/usr Man Docs)
  get_filename_component(directory "${LAYOUTS}/deb/${DEB_EXECUTABLE}" DIRECTORY)
  file(COPY "${LAYOUTS}/archive/${EXECUTABLE}" DESTINATION "${directory}")
  string(APPEND sums "${sha256}  deb/${DEB_EXECUTABLE}\n")
endif()
if(PAGE)
  get_filename_component(directory "${PAGE}" DIRECTORY)
  file(MAKE_DIRECTORY "${directory}")
  execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/packaging/page.py" write "${BUILD_DIR}/intro-manifest.json"
                          "${LAYOUTS}/archive/${EXECUTABLE}" --output "${PAGE}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the web page ${PAGE} failed")
  endif()
  file(SHA256 "${PAGE}" sha256)
  file(RELATIVE_PATH name "${LAYOUTS}" "${PAGE}")
  string(APPEND sums "${sha256}  ${name}\n")
endif()
file(WRITE "${LAYOUTS}/SHA256SUMS" "${sums}")
