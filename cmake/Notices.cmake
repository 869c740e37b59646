# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_add_notices(TARGET)
#
# Has the linker write a map of TARGET's link (TARGET.map in the build tree)
# and, from it, right after each link, packaging/notices.py write
# THIRD-PARTY-NOTICES.txt: what the executable holds of other projects' code,
# with their licences, and the value of the Debian package's Built-Using
# field. Installs the notices with the documents (components Docs and
# Archive).
#
# The notices need a GNU linker map and dpkg-query, which says what package
# installed each file of the link, and Python. Where one is missing, nothing
# is added and INTRO_NOTICES_MISSING says what; the program builds, tests and
# installs as before, and only a release cannot be made. Sets:
#   INTRO_LINK_MAP            the map
#   INTRO_NOTICES             the notices
#   INTRO_BUILT_USING         the file holding Built-Using's value

function(intro_add_notices target)
  set(INTRO_NOTICES_MISSING "" PARENT_SCOPE)
  if(MSVC OR APPLE)
    set(INTRO_NOTICES_MISSING "a GNU linker map (not written by this toolchain)" PARENT_SCOPE)
    return()
  endif()
  set(map "${PROJECT_BINARY_DIR}/${target}.map")
  target_link_options(${target} PRIVATE "LINKER:-Map=${map}")
  set(INTRO_LINK_MAP "${map}" PARENT_SCOPE)

  find_program(INTRO_DPKG_QUERY dpkg-query)
  find_package(Python3 COMPONENTS Interpreter)
  set(missing "")
  if(NOT INTRO_DPKG_QUERY)
    list(APPEND missing "dpkg-query (Debian's dpkg)")
  endif()
  if(NOT Python3_Interpreter_FOUND)
    list(APPEND missing "python3")
  endif()
  if(missing)
    list(JOIN missing " and " missing)
    if("$ENV{CI}")
      message(FATAL_ERROR "CI must make the third-party notices, but ${missing} is missing")
    endif()
    message(STATUS "Third-party notices are not made: ${missing} not found (a release needs them)")
    set(INTRO_NOTICES_MISSING "${missing}" PARENT_SCOPE)
    return()
  endif()

  set(notices "${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt")
  set(built_using "${PROJECT_BINARY_DIR}/built-using.txt")
  set(script "${PROJECT_SOURCE_DIR}/packaging/notices.py")
  # Written as part of the link, so that the notices always go with the
  # executable, however it is built and installed.
  add_custom_command(
    TARGET ${target}
    POST_BUILD
    COMMAND
      "${Python3_EXECUTABLE}" "${script}" write "${map}" --build-dir "${PROJECT_BINARY_DIR}" --title
      "Third-party notices of ${PROJECT_NAME} ${PROJECT_VERSION} for ${INTRO_TARGET}" --executable
      "$<TARGET_FILE_NAME:${target}>" --source-archive "${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz" --build-command
      "cmake --preset ${INTRO_PRESET} && cmake --build --preset ${INTRO_PRESET} --target ${target}" --notices
      "${notices}" --built-using "${built_using}"
    BYPRODUCTS "${notices}" "${built_using}"
    COMMENT "Writing the third-party notices of ${target} from its link map"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")

  if(WIN32)
    set(docs .)
  else()
    set(docs ${CMAKE_INSTALL_DOCDIR})
  endif()
  install(FILES "${notices}" DESTINATION ${docs} COMPONENT Docs)
  install(FILES "${notices}" DESTINATION . COMPONENT Archive EXCLUDE_FROM_ALL)
  set(INTRO_NOTICES "${notices}" PARENT_SCOPE)
  set(INTRO_BUILT_USING "${built_using}" PARENT_SCOPE)
endfunction()
