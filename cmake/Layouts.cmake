# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Installs intro, as part of every build, in the layouts under layouts/ that
# the tests run and packaging packs as they are (install-layouts.cmake).
string(JSON archive_top GET "${INTRO_PLAN}" archive_top)
string(JSON executable GET "${INTRO_PLAN}" executable archive)
string(JSON deb_executable GET "${INTRO_PLAN}" executable deb)
string(JSON page GET "${INTRO_PLAN}" page)
set(INTRO_LAYOUTS "${PROJECT_BINARY_DIR}/layouts")
set(INTRO_INSTALLED "${INTRO_LAYOUTS}/archive/${executable}")
set(INTRO_ARCHIVE_LAYOUT "${INTRO_LAYOUTS}/archive/${archive_top}")
set(INTRO_DEB_LAYOUT "")
if(deb_executable)
  set(INTRO_DEB_LAYOUT "${INTRO_LAYOUTS}/deb")
endif()
set(INTRO_PAGE "")
set(page_args "")
if(page)
  if(NOT Python3_Interpreter_FOUND)
    intro_missing("the web page" "python3 not found (Debian: python3)")
  else()
    set(INTRO_PAGE "${INTRO_LAYOUTS}/page/${page}")
    set(page_args "-DPAGE=${INTRO_PAGE}" "-DPYTHON=${Python3_EXECUTABLE}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endif()
set(script "${CMAKE_CURRENT_LIST_DIR}/install-layouts.cmake")
add_custom_command(
  OUTPUT "${INTRO_LAYOUTS}/SHA256SUMS"
  COMMAND ${CMAKE_COMMAND} "-DBUILD_DIR=${PROJECT_BINARY_DIR}" "-DLAYOUTS=${INTRO_LAYOUTS}"
          "-DARCHIVE_TOP=${archive_top}" "-DEXECUTABLE=${executable}"
          "-DDEB_EXECUTABLE=${deb_executable}" ${page_args} -P "${script}"
  DEPENDS intro "${PROJECT_BINARY_DIR}/cmake_install.cmake" "${script}" ${intro_readmes}
          ${intro_licence_and_changelog} "${INTRO_MAN_PAGE}" "${PROJECT_SOURCE_DIR}/packaging/page.html"
          "${PROJECT_SOURCE_DIR}/packaging/page.py"
  COMMENT "Installing intro in the release's layouts"
  VERBATIM)
add_custom_target(intro_layouts ALL DEPENDS "${INTRO_LAYOUTS}/SHA256SUMS")
