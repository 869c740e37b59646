# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# A native Linux build cross-builds each entry with a toolchain file that
# INTRO_CROSS_PLATFORMS chooses, as a build of its own inside this one, to
# test each executable and release it. intro_cross_build(PLATFORM) defines
# the target intro-PLATFORM, whose INTRO_* properties, with the runner found,
# INTRO_RUNNER_PLATFORM, say what the tests need; where its compiler or runner
# is missing, the manifest says what, so that no release is made without it.

include(ExternalProject)

function(intro_cross_build platform)
  foreach(field IN ITEMS TOOLCHAIN RUNNER RUNNER_PATHS RUNNER_PACKAGE SYSTEM)
    intro_platform_get(${platform} ${field} ${field})
  endforeach()
  set(toolchain "${PROJECT_SOURCE_DIR}/${TOOLCHAIN}")
  set(build_dir "${PROJECT_BINARY_DIR}/${platform}/build")
  set_property(GLOBAL APPEND PROPERTY INTRO_CROSS_PLATFORMS_CHOSEN ${platform})
  set_property(GLOBAL PROPERTY INTRO_CROSS_${platform}_MANIFEST "${build_dir}/intro-manifest.json")

  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DTOOLCHAIN=${toolchain}" "-DINTRO_PLATFORM=${platform}" -P
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CrossProbe.cmake"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE system
    ERROR_VARIABLE error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    string(REGEX REPLACE "^.*CMake Error[^\n]*\n" "" error "${error}")
    string(REGEX REPLACE "Call Stack.*$" "" error "${error}")
    string(REGEX REPLACE "[ \n]+" " " missing "${error}")
    string(STRIP "${missing}" missing)
  elseif(NOT system STREQUAL SYSTEM)
    message(FATAL_ERROR "cmake/platforms.cmake: ${platform} is declared SYSTEM ${SYSTEM}, but its toolchain file "
                        "builds for ${system}")
  else()
    find_program(INTRO_RUNNER_${platform} NAMES ${RUNNER} PATHS ${RUNNER_PATHS})
    set(missing "")
    if(NOT INTRO_RUNNER_${platform})
      list(GET RUNNER 0 runner)
      set(missing "${runner} not found (Debian: ${RUNNER_PACKAGE})")
    endif()
  endif()
  if(missing)
    intro_missing("the ${platform} build and its tests" "${missing}")
    set_property(GLOBAL PROPERTY INTRO_CROSS_${platform}_MISSING "${missing}")
    return()
  endif()

  # Only settings of a fixed form: CMAKE_ARGS would split a free text such as
  # the maintainer at each ";". The release names this tree's in every package.
  set(cmake_args "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
                 "-DINTRO_PLATFORM=${platform}" "-DINTRO_STRICT=${INTRO_STRICT}")
  if(system STREQUAL "Windows")
    list(APPEND cmake_args -DINTRO_WINDOWS_LAUNCHER=ON)
  endif()
  ExternalProject_Add(
    intro-${platform}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${build_dir}"
    PREFIX "${PROJECT_BINARY_DIR}/${platform}"
    CMAKE_ARGS ${cmake_args}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)

  intro_release_plan(${platform} plan)
  set_target_properties(intro-${platform} PROPERTIES INTRO_SYSTEM "${system}" INTRO_BUILD_DIR "${build_dir}"
                                                     INTRO_PLAN "${plan}")
  set(INTRO_CROSS_BUILT ${INTRO_CROSS_BUILT} ${platform} PARENT_SCOPE)
endfunction()

set(INTRO_CROSS_BUILT "")
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
  foreach(platform IN LISTS platforms)
    intro_platform_get(${platform} TOOLCHAIN toolchain)
    if(toolchain AND NOT platform STREQUAL INTRO_PLATFORM
       AND (INTRO_CROSS_PLATFORMS STREQUAL "all" OR platform IN_LIST INTRO_CROSS_PLATFORMS))
      intro_cross_build(${platform})
    endif()
  endforeach()
endif()
