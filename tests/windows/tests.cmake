# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The Windows executable's tests: the command-line cases under Wine,
# headless, in a Wine prefix of its own inside the build tree, and checks of
# what the .exe itself holds: the DLLs it imports, its version information and
# its header. Where a tool is missing the tests are reported as skipped, and
# as failed in CI, where they must run.
#
# Included from tests/CMakeLists.txt, as the cases are discovered in the
# directory that defines intro_cli_test.

find_program(INTRO_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
find_program(INTRO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
# A Python that can read PE files (Debian's python3-pefile installs the module
# for the system's python3, which may not be the first one on PATH).
function(intro_has_pefile result candidate)
  execute_process(COMMAND "${candidate}" -c "import pefile" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
find_program(INTRO_PEFILE_PYTHON NAMES python3 PATHS /usr/bin VALIDATOR intro_has_pefile)

set(missing "")
if(NOT INTRO_MINGW_OBJDUMP)
  list(APPEND missing "x86_64-w64-mingw32-objdump (Debian: binutils-mingw-w64-x86-64)")
endif()
if(NOT INTRO_WINESERVER)
  list(APPEND missing "wineserver (Debian: wine64)")
endif()
if(NOT INTRO_PEFILE_PYTHON)
  list(APPEND missing "Python's pefile (Debian: python3-pefile)")
endif()

# Every command that starts Wine or its server runs through this wrapper,
# which gives it the test prefix and a headless, silent environment.
set(wine_env "${CMAKE_CURRENT_LIST_DIR}/wine-env.sh")
set(wine_prefix "${PROJECT_BINARY_DIR}/windows/wine-prefix")

# Under Wine neither signals nor Unix resource limits mean what they mean to a
# Windows program (Wine's own files fall under the limit too), so those cases
# stay native.
intro_test_cross_target(
  windows
  LAUNCHER ${wine_env} ${wine_prefix} ${INTRO_WINDOWS_RUNNER}
  FIXTURES wine
  LEAVE_OUT "Cases/FileSizeLimit.*"
  MISSING ${missing})
if(NOT INTRO_WINDOWS_TESTED)
  return()
endif()

add_test(NAME windows.wine-prefix COMMAND ${wine_env} ${wine_prefix} "${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh"
                                          ${INTRO_WINDOWS_RUNNER} ${INTRO_WINESERVER} "${PROJECT_BINARY_DIR}/windows/wine.log")
add_test(NAME windows.wine-server-stop COMMAND ${wine_env} ${wine_prefix} ${INTRO_WINESERVER} -k)
set_tests_properties(windows.wine-prefix PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(windows.wine-server-stop PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(windows.wine-prefix windows.wine-server-stop PROPERTIES LABELS windows TIMEOUT 300)

add_test(NAME windows.imports COMMAND ${CMAKE_COMMAND} "-DOBJDUMP=${INTRO_MINGW_OBJDUMP}" "-DEXE=${INTRO_WINDOWS_EXE}"
                                      -P "${CMAKE_CURRENT_LIST_DIR}/check_imports.cmake")
set(check_pe ${INTRO_PEFILE_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/check_pe.py")
add_test(NAME windows.version-info
         COMMAND ${check_pe} version-info "${INTRO_WINDOWS_EXE}" "--version=${PROJECT_VERSION}"
                 "--description=${PROJECT_DESCRIPTION}" "--product=${PROJECT_NAME}" "--file-name=${PROJECT_NAME}.exe"
                 "--copyright=${INTRO_COPYRIGHT}")
add_test(NAME windows.no-build-time COMMAND ${check_pe} no-build-time "${INTRO_WINDOWS_EXE}")
set_tests_properties(windows.imports windows.version-info windows.no-build-time PROPERTIES LABELS windows)
