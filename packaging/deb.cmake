# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Makes the Debian package of one Linux build tree in OUTPUT_DIR (by default
# packages/ of the tree): installs the components Runtime (stripped) and
# Debian under usr/ of a stage and has packaging/deb.py build the package from
# it with dpkg-deb. Its time stamps are SOURCE_DATE_EPOCH where that is set.
#
#   cmake -DSETTINGS=TREE/debian/deb-settings.cmake [-DOUTPUT_DIR=DIR] -P deb.cmake
#
# SETTINGS, which cmake/DebianPackage.cmake writes, says what the package is
# made from. The target `deb` of the tree runs this, and so does the release
# for each Linux tree.
cmake_minimum_required(VERSION 3.25)

if(NOT SETTINGS)
  message(FATAL_ERROR "deb.cmake: SETTINGS is not set")
endif()
include("${SETTINGS}")
if(NOT OUTPUT_DIR)
  set(OUTPUT_DIR "${DEFAULT_OUTPUT_DIR}")
endif()

if(MISSING)
  message(FATAL_ERROR "The Debian package names in its Built-Using field the sources it links in, which come "
                      "from the third-party notices, and those need ${MISSING}: install it and configure again")
endif()
if(NOT STATIC)
  message(FATAL_ERROR "The Debian package is made of the statically linked build: it declares no dependencies. "
                      "Configure with -DINTRO_STATIC=ON")
endif()
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "The Debian package is built with dpkg-deb, which is not installed")
endif()
if(MAINTAINER STREQUAL MAINTAINER_PLACEHOLDER)
  message(WARNING "The Debian package names the placeholder maintainer \"${MAINTAINER}\": before publishing it, "
                  "configure with -DINTRO_MAINTAINER=\"Your Name <you@your.domain>\"")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

# The notices, and the Built-Using taken with them, must cover the link.
run("${PYTHON}" "${SOURCE_DIR}/packaging/notices.py" check "${MAP}" --build-dir "${BUILD_DIR}" --notices "${NOTICES}")

set(stage "${BUILD_DIR}/deb-stage")
file(REMOVE_RECURSE "${stage}")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --strip --component Runtime --prefix "${stage}/usr")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component Debian --prefix "${stage}/usr")
# The package's ar headers and dpkg-deb's own files follow the umask.
run(sh -c "umask 022 && exec \"$@\"" sh "${PYTHON}" "${SOURCE_DIR}/packaging/deb.py" --control "${CONTROL}"
    --built-using "${BUILT_USING}" --script "${SOURCE_DIR}/packaging/debian/preinst" --script
    "${SOURCE_DIR}/packaging/debian/postrm" "${stage}" "${OUTPUT_DIR}")
file(REMOVE_RECURSE "${stage}")
