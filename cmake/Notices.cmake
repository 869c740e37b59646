# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_add_notices(TARGET) has packaging/notices.py write, after each link,
# the notices, bill of materials and system files of TARGET's link, from its
# map. A system file that changes (a libc6-dev upgrade) relinks TARGET on the
# next build: a static executable takes a library's fixes only then. Without
# dpkg-query or Python, INTRO_NOTICES_MISSING says which, so that only a
# package or a release cannot be made.

# Debian's own Python, not one first on PATH: the build information records
# the package of every tool whose output lands in a release file.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python that writes the notices and packages")
endif()
find_package(Python3 COMPONENTS Interpreter)

function(intro_add_notices target)
  set(INTRO_NOTICES_MISSING "" PARENT_SCOPE)
  set(map "${PROJECT_BINARY_DIR}/${target}.map")
  target_link_options(${target} PRIVATE "LINKER:-Map=${map}")
  set(INTRO_LINK_MAP "${map}" PARENT_SCOPE)

  find_program(INTRO_DPKG_QUERY dpkg-query)
  if(NOT INTRO_DPKG_QUERY)
    intro_missing("the third-party notices" "dpkg-query not found (Debian: dpkg)")
    set(INTRO_NOTICES_MISSING "dpkg-query (Debian: dpkg)" PARENT_SCOPE)
    return()
  endif()
  if(NOT Python3_Interpreter_FOUND)
    intro_missing("the third-party notices" "python3 not found (Debian: python3)")
    set(INTRO_NOTICES_MISSING "python3 (Debian: python3)" PARENT_SCOPE)
    return()
  endif()

  set(notices "${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt")
  string(JSON data GET "${INTRO_PLAN}" bom)
  set(data "${PROJECT_BINARY_DIR}/${data}")
  set(inputs "${PROJECT_BINARY_DIR}/${target}.link-inputs")
  set(script "${PROJECT_SOURCE_DIR}/packaging/notices.py")
  # How the notices tell a user to relink it, for an LGPL library.
  if(CMAKE_CROSSCOMPILING)
    file(RELATIVE_PATH toolchain "${PROJECT_SOURCE_DIR}" "${CMAKE_TOOLCHAIN_FILE}")
    set(tree "build/${INTRO_PLATFORM}")
    set(INTRO_RELINK_COMMAND "cmake -S . -B ${tree} --toolchain ${toolchain} && cmake --build ${tree} --target ${target}"
        PARENT_SCOPE)
  else()
    set(INTRO_RELINK_COMMAND "cmake --preset default && cmake --build --preset default --target ${target}" PARENT_SCOPE)
  endif()
  # Part of the link, so that the notices always go with the executable.
  add_custom_command(
    TARGET ${target}
    POST_BUILD
    COMMAND "${Python3_EXECUTABLE}" "${script}" write "${PROJECT_BINARY_DIR}/intro-manifest.json"
    BYPRODUCTS "${notices}" "${data}" "${inputs}"
    COMMENT "Writing the third-party notices of ${target} from its link map"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}" "${PROJECT_SOURCE_DIR}/packaging/sbom.py")

  set(stamp "${inputs}.stamp")
  if(NOT EXISTS "${stamp}")
    file(TOUCH "${stamp}")
  endif()
  add_custom_target(
    ${target}_link_inputs
    COMMAND ${CMAKE_COMMAND} "-DINPUTS=${inputs}" "-DSTAMP=${stamp}" -P
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link-inputs.cmake"
    BYPRODUCTS "${stamp}"
    VERBATIM)
  add_dependencies(${target} ${target}_link_inputs)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${stamp}")

  set(INTRO_NOTICES "${notices}" PARENT_SCOPE)
  set(INTRO_SBOM "${data}" PARENT_SCOPE)
  set(INTRO_LINK_INPUTS "${inputs}" PARENT_SCOPE)
endfunction()
