# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The cross-built platforms: a native Linux build cross-builds every entry of
# cmake/platforms.cmake with a toolchain file (INTRO_CROSS_PLATFORMS chooses
# which), as a build of its own inside this one, so that it can test each
# executable and put it in the release.
#
# intro_cross_build(PLATFORM) defines the target intro-PLATFORM, which builds
# the executable in PLATFORM/build, installing it in that tree's layouts as
# every build does (cmake/Layouts.cmake). The sub-build is told its platform
# and strictness. The target's properties say what the tests
# need:
#   INTRO_SYSTEM      the system built for (CMAKE_SYSTEM_NAME)
#   INTRO_BUILD_DIR   the build tree
#   INTRO_PLAN        its release plan (cmake/ReleasePlan.cmake)
#   INTRO_EXECUTABLE  the executable in its archive layout, which the tests run
#   INTRO_PAGE        the web page in its layouts, where it has one
#   INTRO_RUNNER      the command that runs it here: the program, under env
#                     where the entry gives it an environment
#   INTRO_LAUNCHER    for Windows, the test launcher built beside it
#   INTRO_ALSO_RUN    where the entry asks for another run, its name and the
#                     command that runs it with the environment that run adds
# Where the toolchain's compiler or the runner is missing, the platform is
# left out (intro_missing(): under INTRO_STRICT the configure fails), and the
# manifest says what is missing, so that no release is made without it.
# INTRO_CROSS_BUILT lists the platforms built.

include(ExternalProject)

function(intro_cross_build platform)
  intro_platform_get(${platform} TOOLCHAIN toolchain)
  intro_platform_get(${platform} RUNNER runner_names)
  intro_platform_get(${platform} RUNNER_PATHS runner_paths)
  intro_platform_get(${platform} RUNNER_ARGS runner_args)
  intro_platform_get(${platform} RUNNER_ENV runner_env)
  intro_platform_get(${platform} RUNNER_PACKAGE runner_package)
  set(toolchain "${PROJECT_SOURCE_DIR}/${toolchain}")
  set(build_dir "${PROJECT_BINARY_DIR}/${platform}/build")
  set_property(GLOBAL APPEND PROPERTY INTRO_CROSS_PLATFORMS_CHOSEN ${platform})
  set_property(GLOBAL PROPERTY INTRO_CROSS_${platform}_MANIFEST "${build_dir}/intro-manifest.json")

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
    string(REGEX REPLACE "[ \n]+" " " missing "${error}")
    string(STRIP "${missing}" missing)
  else()
    intro_platform_get(${platform} SYSTEM declared)
    if(NOT system STREQUAL declared)
      message(FATAL_ERROR "cmake/platforms.cmake: ${platform} is declared SYSTEM ${declared}, but its toolchain "
                          "file builds for ${system}")
    endif()
    find_program(INTRO_RUNNER_${platform} NAMES ${runner_names} PATHS ${runner_paths})
    set(missing "")
    if(NOT INTRO_RUNNER_${platform})
      list(GET runner_names 0 runner)
      set(missing "${runner} not found (Debian: ${runner_package})")
    endif()
  endif()
  if(missing)
    intro_missing("the ${platform} build and its tests" "${missing}")
    set_property(GLOBAL PROPERTY INTRO_CROSS_${platform}_MISSING "${missing}")
    return()
  endif()

  # Only settings of a fixed form: CMAKE_ARGS is a list, so a free text such
  # as the maintainer would be split at each ";" into arguments of the
  # sub-build's cmake. The release names this tree's maintainer in every
  # package.
  set(cmake_args "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
                 "-DINTRO_PLATFORM=${platform}" "-DINTRO_STRICT=${INTRO_STRICT}")
  # A Windows build also makes the launcher its tests start intro.exe with.
  set(launcher "")
  if(system STREQUAL "Windows")
    list(APPEND cmake_args -DINTRO_WINDOWS_LAUNCHER=ON)
    set(launcher "${build_dir}/intro_launcher.exe")
  endif()
  ExternalProject_Add(
    intro-${platform}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${build_dir}"
    PREFIX "${PROJECT_BINARY_DIR}/${platform}"
    CMAKE_ARGS ${cmake_args}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)

  # By its full path: the tests start the runner's first word with execv.
  find_program(INTRO_ENV env REQUIRED)
  set(program "${INTRO_RUNNER_${platform}}" ${runner_args})
  set(runner ${program})
  if(runner_env)
    set(runner ${INTRO_ENV} ${runner_env} ${program})
  endif()
  intro_platform_get(${platform} ALSO_RUN also_run)
  if(also_run)
    # env sets its variables in order, so the run's own come last and win.
    list(POP_FRONT also_run also_run_name)
    set(also_run ${also_run_name} ${INTRO_ENV} ${runner_env} ${also_run} ${program})
  endif()
  intro_release_plan(${platform} plan)
  string(JSON executable GET "${plan}" executable archive)
  string(JSON page GET "${plan}" page)
  if(page)
    set(page "${build_dir}/layouts/page/${page}")
  endif()
  set_target_properties(
    intro-${platform}
    PROPERTIES INTRO_SYSTEM "${system}"
               INTRO_BUILD_DIR "${build_dir}"
               INTRO_PLAN "${plan}"
               INTRO_EXECUTABLE "${build_dir}/layouts/archive/${executable}"
               INTRO_PAGE "${page}"
               INTRO_RUNNER "${runner}"
               INTRO_LAUNCHER "${launcher}"
               INTRO_ALSO_RUN "${also_run}")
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
