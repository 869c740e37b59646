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
set(archive "archive/${ARCHIVE_TOP}")
set(prefixes "${archive}")
set(components_${archive} Runtime Man Archive)
set(executable_${archive} "archive/${EXECUTABLE}")
if(DEB_EXECUTABLE)
  list(APPEND prefixes deb/usr)
  set(components_deb/usr Man Docs)
  set(executable_deb/usr "deb/${DEB_EXECUTABLE}")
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

if(NOT EXISTS "${LAYOUTS}/archive/${EXECUTABLE}")
  message(FATAL_ERROR "the build installed no ${LAYOUTS}/archive/${EXECUTABLE}, where the release plan has it")
endif()
set(sums "")
foreach(prefix IN LISTS prefixes)
  set(executable "${executable_${prefix}}")
  if(NOT prefix STREQUAL archive)
    get_filename_component(directory "${LAYOUTS}/${executable}" DIRECTORY)
    file(COPY "${LAYOUTS}/archive/${EXECUTABLE}" DESTINATION "${directory}")
  endif()
  file(SHA256 "${LAYOUTS}/${executable}" sha256)
  string(APPEND sums "${sha256}  ${executable}\n")
endforeach()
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
