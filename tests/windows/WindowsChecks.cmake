# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_add_windows_checks(PLATFORM EXE RUNNER LAUNCHER FIXTURES MISSING)
#
# What a Windows platform's tests need beyond the command-line cases, for the
# executable EXE that RUNNER (Wine) runs: the build tree's one Wine prefix
# (wine-prefix), readied before the cases and its server stopped after them,
# and checks of what the .exe itself holds: the DLLs it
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
  find_program(INTRO_WINE64 NAMES wine64 PATHS /usr/lib/wine)
  find_program(INTRO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
  find_program(INTRO_PEFILE_PYTHON NAMES python3 PATHS /usr/bin VALIDATOR intro_has_pefile)
  set(missing "")
  if(NOT INTRO_WINE64 OR NOT INTRO_WINESERVER)
    set(missing "wine64 or its wineserver not found (Debian: wine64)")
  elseif(NOT INTRO_PEFILE_PYTHON)
    set(missing "Python's pefile not found (Debian: python3-pefile)")
  endif()
  set(${missing_out} "${missing}" PARENT_SCOPE)
  if(missing)
    return()
  endif()

  # One prefix in the build tree for both Windows platforms: a 64-bit one
  # runs 32-bit programs too. Every command that starts Wine or its server
  # runs through the wrapper, which gives it the prefix and a headless,
  # silent environment. The prefix waits for the fixtures' comparison, as the
  # cases that need it do.
  set(prefix "${PROJECT_BINARY_DIR}/wine-prefix")
  set(wine ${INTRO_WINE_ENV} ${prefix} ${runner})
  if(NOT TEST windows.wine-prefix)
    file(GLOB wine_files LIST_DIRECTORIES true /usr/lib/*/wine/*-windows)
    list(JOIN wine_files ":" wine_files)
    add_test(NAME windows.wine-prefix COMMAND ${INTRO_WINE_ENV} ${prefix} ${INTRO_WINE_PREFIX_SCRIPT} ${INTRO_WINESERVER}
                                              "${PROJECT_BINARY_DIR}/wine.log" "${wine_files}" ${INTRO_WINE64})
    add_test(NAME windows.wine-server-stop COMMAND ${INTRO_WINE_ENV} ${prefix} ${INTRO_WINESERVER} -k)
    set_tests_properties(windows.wine-prefix PROPERTIES FIXTURES_SETUP wine FIXTURES_REQUIRED fixtures)
    set_tests_properties(windows.wine-server-stop PROPERTIES FIXTURES_CLEANUP wine)
    # Readying a prefix writes some thousands of files. On a slow file system
    # it takes minutes: under reprotest's disorderfs, with the release's
    # other tests running beside it, it once ran past 300 s.
    set_tests_properties(windows.wine-prefix windows.wine-server-stop PROPERTIES TIMEOUT 1200)
  endif()
  set_property(TEST windows.wine-prefix windows.wine-server-stop APPEND PROPERTY LABELS ${platform})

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
    set_tests_properties(${platform}.refused-by-parent.${mode} PROPERTIES LABELS ${platform} FIXTURES_REQUIRED wine
                                                                          TIMEOUT 120)
  endforeach()

  set(${launcher_out} ${wine} PARENT_SCOPE)
  set(${fixtures_out} wine PARENT_SCOPE)
endfunction()
