# The release of a native Linux build: the Debian package's own files, CPack's
# DEB settings (`cpack` in the build tree makes the .deb), and the target
# `release`, which makes every release file in packages/ of the build tree;
# packaging/release.cmake says what it does.

# Debian wants the manual page and the changelog gzipped, a changelog in its
# own format and a machine-readable copyright file.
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

find_program(INTRO_GZIP gzip REQUIRED)
set(debian_files "")
foreach(source "${PROJECT_SOURCE_DIR}/doc/intro.1" "${debian_dir}/source/changelog")
  get_filename_component(name "${source}" NAME)
  # -n leaves the file's name and time out of the gzip header.
  add_custom_command(
    OUTPUT "${debian_dir}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${debian_dir}/${name}"
    COMMAND ${INTRO_GZIP} -9nf "${debian_dir}/${name}"
    DEPENDS "${source}"
    VERBATIM)
  list(APPEND debian_files "${debian_dir}/${name}.gz")
endforeach()
add_custom_target(intro_debian_files ALL DEPENDS ${debian_files})

install(FILES "${debian_dir}/intro.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES "${debian_dir}/copyright" "${debian_dir}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT Debian EXCLUDE_FROM_ALL)
if(INTRO_STATIC)
  install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${PROJECT_NAME} COMPONENT Debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${INTRO_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${INTRO_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print a five-line self-introduction")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "intro writes five fixed lines to standard output and exits: a greeting in\n"
       "English, the speaker's name, and then, in Indonesian, the speaker's home\n"
       "town, hobby and pride in studying mathematics education.\n"
       "\n"
       "It reads no options, environment or input, and flushes every line as soon\n"
       "as it is written. A write that standard output refuses is reported with one\n"
       "line on standard error and exit status 1.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static executable needs no shared library, so there is nothing to depend on.
if(INTRO_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# Debian's manpages package owns a page of the same name; these scripts divert
# it while intro is installed.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/preinst"
                                       "${PROJECT_SOURCE_DIR}/packaging/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The package holds the program and Debian's files, not the documents laid
# out for `cmake --install` or a release archive.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Runtime Debian)
include(CPack)

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}-${CMAKE_SYSTEM_NAME}" target)
find_package(Python3 COMPONENTS Interpreter)
set(release_args
    "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DNAME=${PROJECT_NAME}"
    "-DVERSION=${PROJECT_VERSION}"
    "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
    "-DTARGET=${target}"
    "-DOUTPUT_DIR=${PROJECT_BINARY_DIR}/packages"
    "-DSTAGE_DIR=${PROJECT_BINARY_DIR}/release-stage"
    "-DCPACK=${CMAKE_CPACK_COMMAND}"
    "-DPYTHON=${Python3_EXECUTABLE}")
if(TARGET intro_windows)
  list(APPEND release_args "-DWINDOWS_BUILD_DIR=${INTRO_WINDOWS_BUILD_DIR}" "-DWINDOWS_TARGET=x86_64-windows")
endif()
add_custom_target(
  release
  COMMAND ${CMAKE_COMMAND} ${release_args} -P "${PROJECT_SOURCE_DIR}/packaging/release.cmake"
  USES_TERMINAL VERBATIM)
add_dependencies(release intro intro_debian_files)
if(TARGET intro_windows)
  add_dependencies(release intro_windows)
endif()
