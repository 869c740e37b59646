# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The Debian package of a Linux build: its own files (a machine-readable
# copyright file, a changelog in Debian's format, the manual page gzipped, the
# lintian overrides), installed as the component Debian, and the target
# `deb`, which makes packages/NAME_VERSION_ARCH.deb in the build tree with
# packaging/deb.cmake. Sets INTRO_DEB_SETTINGS to the file that tells
# packaging/deb.cmake how. The package's control file is
# packaging/debian/control.in; its Built-Using field names the source packages
# whose code the executable links in, from the third-party notices.

# Debian's name for the architecture.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(INTRO_DEBIAN_ARCH amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(INTRO_DEBIAN_ARCH arm64)
elseif(NOT CMAKE_CROSSCOMPILING)
  execute_process(
    COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE INTRO_DEBIAN_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

set(debian_dir "${PROJECT_BINARY_DIR}/debian")

file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
string(FIND "${license}" "${INTRO_COPYRIGHT}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "LICENSE does not hold the line \"${INTRO_COPYRIGHT}\"")
endif()
# The licence's text after its copyright line, as a copyright file's License
# field holds it: each line indented by one space, a blank line as " .".
string(LENGTH "${INTRO_COPYRIGHT}\n" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${license}" ${at} -1 license_body)
string(STRIP "${license_body}" license_body)
string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REPLACE "\n" "\n " INTRO_LICENSE_BODY " ${license_body}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in" "${debian_dir}/copyright" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${debian_dir}/source/changelog" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/control.in" "${debian_dir}/control" @ONLY)

find_program(INTRO_GZIP gzip REQUIRED)
set(gzipped_sources "${PROJECT_SOURCE_DIR}/doc/intro.1" "${debian_dir}/source/changelog")
# Debian wants any document over 4 kB gzipped.
if(INTRO_NOTICES)
  list(APPEND gzipped_sources "${INTRO_NOTICES}")
endif()
set(debian_files "")
foreach(source IN LISTS gzipped_sources)
  get_filename_component(name "${source}" NAME)
  # -n leaves the file's name and time out of the gzip header.
  add_custom_command(
    OUTPUT "${debian_dir}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${debian_dir}/${name}"
    COMMAND ${INTRO_GZIP} -9nf "${debian_dir}/${name}"
    # The notices are written when the executable is linked.
    DEPENDS "${source}" ${PROJECT_NAME}
    VERBATIM)
  list(APPEND debian_files "${debian_dir}/${name}.gz")
endforeach()
add_custom_target(intro_debian_files ALL DEPENDS ${debian_files})

install(FILES "${debian_dir}/intro.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES "${debian_dir}/copyright" "${debian_dir}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT Debian EXCLUDE_FROM_ALL)
if(INTRO_NOTICES)
  get_filename_component(name "${INTRO_NOTICES}" NAME)
  install(FILES "${debian_dir}/${name}.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Debian EXCLUDE_FROM_ALL)
endif()
install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${PROJECT_NAME} COMPONENT Debian EXCLUDE_FROM_ALL)

# What the package is made from, for packaging/deb.cmake, which the target
# `deb` and the release run.
set(INTRO_DEB_SETTINGS "${debian_dir}/deb-settings.cmake")
file(
  CONFIGURE
  OUTPUT "${INTRO_DEB_SETTINGS}"
  CONTENT
    [[set(BUILD_DIR "@PROJECT_BINARY_DIR@")
set(SOURCE_DIR "@PROJECT_SOURCE_DIR@")
set(DEFAULT_OUTPUT_DIR "@PROJECT_BINARY_DIR@/packages")
set(CONTROL "@debian_dir@/control")
set(BUILT_USING "@INTRO_BUILT_USING@")
set(MAP "@INTRO_LINK_MAP@")
set(NOTICES "@INTRO_NOTICES@")
set(PYTHON "@Python3_EXECUTABLE@")
set(STATIC "@INTRO_STATIC@")
set(MISSING "@INTRO_NOTICES_MISSING@")
set(MAINTAINER "@INTRO_MAINTAINER@")
set(MAINTAINER_PLACEHOLDER "@INTRO_MAINTAINER_PLACEHOLDER@")
]]
  @ONLY)
add_custom_target(
  deb
  COMMAND ${CMAKE_COMMAND} "-DSETTINGS=${INTRO_DEB_SETTINGS}" -P "${PROJECT_SOURCE_DIR}/packaging/deb.cmake"
  USES_TERMINAL VERBATIM)
add_dependencies(deb ${PROJECT_NAME} intro_debian_files)
