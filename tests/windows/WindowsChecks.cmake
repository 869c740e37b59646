# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_add_windows_checks(PLATFORM EXE RUNNER LAUNCHER FIXTURES MISSING)
#
# What a Windows platform's tests need beyond the command-line cases, for the
# executable EXE that RUNNER (Wine) runs: a Wine prefix of its own in the
# build tree (PLATFORM/wine-prefix), readied before the cases and its server
# stopped after them, and checks of what the .exe itself holds: the DLLs it
# imports (only what the oldest Windows it promises exports), its version information, its header's time and versions, and the program started
# by a Windows parent (the launcher, built beside it) with a standard output
# that refuses writes, labelled PLATFORM. Sets
# LAUNCHER to the words that run EXE headless in that prefix, FIXTURES to
# the fixture the cases need, and MISSING to the tools not found, with their
# Debian packages (then nothing is added).
#
# Included by tests/PlatformTests.cmake.

set(INTRO_WINE_ENV "${CMAKE_CURRENT_LIST_DIR}/wine-env.sh")
set(INTRO_CHECK_PE "${CMAKE_CURRENT_LIST_DIR}/check_pe.py")
set(INTRO_WINE_PREFIX_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh")

# A Python that can read PE files (Debian's python3-pefile installs the module
# for the system's python3, which may not be the first one on PATH).
function(intro_has_pefile result candidate)
  execute_process(COMMAND "${candidate}" -c "import pefile" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(intro_add_windows_checks platform exe runner launcher_out fixtures_out missing_out)
  # The server is the one the runner's environment names (WINESERVER, which
  # Wine itself honours), or else the one found here.
  find_program(INTRO_WINESERVER NAMES wineserver64 wineserver wineserver32 PATHS /usr/lib/wine)
  set(server "${INTRO_WINESERVER}")
  foreach(word IN LISTS runner)
    if(word MATCHES "^WINESERVER=(.+)$")
      set(server "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  find_program(INTRO_PEFILE_PYTHON NAMES python3 PATHS /usr/bin VALIDATOR intro_has_pefile)
  intro_platform_get(${platform} RUNNER_PACKAGE runner_package)
  set(missing "")
  if(NOT EXISTS "${server}")
    set(missing "wineserver not found (Debian: ${runner_package})")
  elseif(NOT INTRO_PEFILE_PYTHON)
    set(missing "Python's pefile not found (Debian: python3-pefile)")
  endif()
  set(${missing_out} "${missing}" PARENT_SCOPE)
  if(missing)
    return()
  endif()

  # Every command that starts Wine or its server runs through this wrapper,
  # which gives it the platform's prefix and a headless, silent environment.
  set(prefix "${PROJECT_BINARY_DIR}/${platform}/wine-prefix")
  set(wine ${INTRO_WINE_ENV} ${prefix} ${runner})
  add_test(NAME ${platform}.wine-prefix COMMAND ${INTRO_WINE_ENV} ${prefix} ${INTRO_WINE_PREFIX_SCRIPT} ${server}
                                                "${PROJECT_BINARY_DIR}/${platform}/wine.log" ${runner})
  add_test(NAME ${platform}.wine-server-stop COMMAND ${INTRO_WINE_ENV} ${prefix} ${server} -k)
  # The cases that need the prefix wait for the fixtures' comparison too.
  set_tests_properties(${platform}.wine-prefix PROPERTIES FIXTURES_SETUP wine-${platform} FIXTURES_REQUIRED fixtures)
  set_tests_properties(${platform}.wine-server-stop PROPERTIES FIXTURES_CLEANUP wine-${platform})
  set_tests_properties(${platform}.wine-prefix ${platform}.wine-server-stop PROPERTIES LABELS ${platform} TIMEOUT 300)
  # Readying a prefix writes some thousands of files. On a slow file system
  # it takes minutes: under reprotest's disorderfs, with the release's other
  # tests running beside it, the 64-bit one once ran past 300 s.
  set_tests_properties(${platform}.wine-prefix PROPERTIES TIMEOUT 1200)

  set(check_pe ${INTRO_PEFILE_PYTHON} "${INTRO_CHECK_PE}")
  intro_platform_get(${platform} WINDOWS_EXPORTS exports)
  if(NOT exports)
    message(FATAL_ERROR "${platform}: its entry must give WINDOWS_EXPORTS")
  endif()
  add_test(NAME ${platform}.imports COMMAND ${check_pe} imports "${exe}" "--exports=${PROJECT_SOURCE_DIR}/${exports}")
  add_test(NAME ${platform}.version-info
           COMMAND ${check_pe} version-info "${exe}" "--version=${PROJECT_VERSION}" "--description=${PROJECT_DESCRIPTION}"
                   "--product=${PROJECT_NAME}" "--file-name=${PROJECT_NAME}.exe" "--copyright=${INTRO_COPYRIGHT}")
  add_test(NAME ${platform}.no-build-time COMMAND ${check_pe} no-build-time "${exe}")
  # The oldest Windows the .exe starts on, so that a toolchain that raises it
  # is seen.
  intro_platform_get(${platform} PE_VERSIONS versions)
  list(LENGTH versions count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "${platform}: its entry must give PE_VERSIONS OS SUBSYSTEM")
  endif()
  list(GET versions 0 os)
  list(GET versions 1 subsystem)
  add_test(NAME ${platform}.header-versions COMMAND ${check_pe} header-versions "${exe}" "--os=${os}"
                                                    "--subsystem=${subsystem}")
  set_tests_properties(${platform}.imports ${platform}.version-info ${platform}.no-build-time
                       ${platform}.header-versions PROPERTIES LABELS ${platform})

  # A Windows parent that gives intro.exe a standard output it cannot write
  # to: the program must say so, once, and exit with status 1.
  get_target_property(launcher intro-${platform} INTRO_BUILD_DIR)
  set(launcher "${launcher}/intro_launcher.exe")
  foreach(mode invalid null closed read-only)
    add_test(NAME ${platform}.refused-by-parent.${mode} COMMAND ${wine} ${launcher} ${mode} ${exe} "Bad file descriptor")
    set_tests_properties(${platform}.refused-by-parent.${mode} PROPERTIES LABELS ${platform} FIXTURES_REQUIRED
                                                                          wine-${platform} TIMEOUT 120)
  endforeach()

  set(${launcher_out} ${wine} PARENT_SCOPE)
  set(${fixtures_out} wine-${platform} PARENT_SCOPE)
endfunction()
