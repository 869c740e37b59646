# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_cross_build(PLATFORM)
#
# Cross-builds intro for PLATFORM, as its entry in cmake/platforms.cmake
# declares it, as a build of its own inside this one (PLATFORM/build in the
# build tree), so that a native build can test the executable and put it in
# the release.
#
# Defines the target intro-PLATFORM, which builds the executable and
# installs it stripped, exactly as it is released, in PLATFORM/install. The
# target's properties say what the rest of the build needs:
#   INTRO_SYSTEM          the system built for (CMAKE_SYSTEM_NAME)
#   INTRO_BUILD_DIR       the build tree
#   INTRO_MANIFEST        the build tree's manifest, which packaging reads
#   INTRO_EXECUTABLE      the installed executable
#   INTRO_RUNNER          the command that runs it here: the program, under
#                         env where the entry gives it an environment
#   INTRO_LAUNCHER        for Windows, the test launcher built beside it
#   INTRO_MISSING         what is missing to build it, or empty
#   INTRO_RUNNER_MISSING  what is missing to run it, or empty
# Where the toolchain file fails (its compiler is missing), intro-PLATFORM
# only says so when built, and INTRO_MISSING holds the toolchain file's own
# message.

include(ExternalProject)

function(intro_cross_build platform)
  intro_platform_get(${platform} TOOLCHAIN toolchain)
  intro_platform_get(${platform} RUNNER runner_names)
  intro_platform_get(${platform} RUNNER_PATHS runner_paths)
  intro_platform_get(${platform} RUNNER_ENV runner_env)
  intro_platform_get(${platform} PACKAGES packages)
  set(target intro-${platform})
  set(toolchain "${PROJECT_SOURCE_DIR}/${toolchain}")
  set(build_dir "${PROJECT_BINARY_DIR}/${platform}/build")
  set(prefix "${PROJECT_BINARY_DIR}/${platform}/install")

  # The toolchain file, run on its own, says whether its compiler is here and
  # what system it builds for.
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DTOOLCHAIN=${toolchain}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CrossProbe.cmake"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE system
    ERROR_VARIABLE error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    string(REGEX REPLACE "^.*CMake Error[^\n]*\n" "" error "${error}")
    string(REGEX REPLACE "Call Stack.*$" "" error "${error}")
    string(REGEX REPLACE "[ \n]+" " " error "${error}")
    string(STRIP "${error}" error)
    message(STATUS "Not cross-building for ${platform}: ${error}")
    add_custom_target(${target} COMMAND ${CMAKE_COMMAND} -E echo "${platform} cannot be built here: ${error}"
                                COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
    set_target_properties(${target} PROPERTIES INTRO_MISSING "${error}" INTRO_RUNNER_MISSING "")
    return()
  endif()

  find_program(INTRO_RUNNER_${platform} NAMES ${runner_names} PATHS ${runner_paths})
  set(runner_missing "")
  if(NOT INTRO_RUNNER_${platform})
    list(GET runner_names 0 runner)
    list(JOIN packages ", " packages)
    set(runner_missing "${runner} (Debian: ${packages})")
  endif()

  # A Windows build also makes the launcher its tests start intro.exe with.
  set(launcher "")
  if(system STREQUAL "Windows")
    set(launcher "${build_dir}/intro_launcher.exe")
  endif()

  ExternalProject_Add(
    ${target}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${build_dir}"
    PREFIX "${PROJECT_BINARY_DIR}/${platform}"
    INSTALL_DIR "${prefix}"
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${toolchain}"
               -DCMAKE_BUILD_TYPE=Release
               -DBUILD_TESTING=OFF
               "-DINTRO_STRICT=${INTRO_STRICT}"
               "-DINTRO_MAINTAINER=${INTRO_MAINTAINER}"
               -DINTRO_WINDOWS_LAUNCHER=ON
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR> --strip
    BUILD_ALWAYS ON)

  set(runner "${INTRO_RUNNER_${platform}}")
  if(runner_env)
    # By its full path: the tests start the runner's first word with execv.
    find_program(INTRO_ENV env REQUIRED)
    set(runner ${INTRO_ENV} ${runner_env} ${runner})
  endif()
  set(exe "${prefix}/${CMAKE_INSTALL_BINDIR}/${PROJECT_NAME}")
  if(system STREQUAL "Windows")
    string(APPEND exe ".exe")
  endif()
  set_target_properties(
    ${target}
    PROPERTIES INTRO_SYSTEM "${system}"
               INTRO_BUILD_DIR "${build_dir}"
               INTRO_MANIFEST "${build_dir}/intro-manifest.json"
               INTRO_EXECUTABLE "${exe}"
               INTRO_RUNNER "${runner}"
               INTRO_LAUNCHER "${launcher}"
               INTRO_MISSING ""
               INTRO_RUNNER_MISSING "${runner_missing}")
endfunction()
