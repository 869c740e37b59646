# Cross-builds the Windows x86-64 executable with MinGW-w64 and runs the same
# command-line cases on it under Wine, headless, in a Wine prefix of its own
# inside the build tree. Where the cross tools are missing the tests are
# reported as skipped, and as failed in CI, where they must run.

find_program(INTRO_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(INTRO_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
find_program(INTRO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(INTRO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)

set(missing "")
foreach(tool INTRO_MINGW_CXX INTRO_MINGW_OBJDUMP INTRO_WINE INTRO_WINESERVER)
  if(NOT ${tool})
    string(REGEX REPLACE "^INTRO_" "" name "${tool}")
    string(TOLOWER "${name}" name)
    list(APPEND missing "${name}")
  endif()
endforeach()

if(missing)
  list(JOIN missing ", " missing)
  message(STATUS "Windows tests will be skipped: not found: ${missing}")
  add_test(NAME windows.skipped COMMAND ${CMAKE_COMMAND} "-DMISSING=${missing}" -P
                                        "${PROJECT_SOURCE_DIR}/tests/windows_skipped.cmake")
  set_tests_properties(windows.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "Windows tests skipped" LABELS windows)
  return()
endif()

include(ExternalProject)
set(windows_prefix "${PROJECT_BINARY_DIR}/windows/install")
ExternalProject_Add(
  intro_windows
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${PROJECT_BINARY_DIR}/windows/build"
  PREFIX "${PROJECT_BINARY_DIR}/windows"
  INSTALL_DIR "${windows_prefix}"
  CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
             -DCMAKE_BUILD_TYPE=Release
             -DBUILD_TESTING=OFF
             "-DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}"
             -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
  BUILD_ALWAYS ON)
set(windows_exe "${windows_prefix}/bin/intro.exe")

# Every command that starts Wine or its server runs through this wrapper,
# which gives it the test prefix and a headless, silent environment.
set(wine_env "${PROJECT_SOURCE_DIR}/tests/wine-env.sh")
set(wine_prefix "${PROJECT_BINARY_DIR}/windows/wine-prefix")

add_test(NAME windows.wine-prefix COMMAND ${wine_env} ${wine_prefix} "${PROJECT_SOURCE_DIR}/tests/wine-prefix.sh"
                                          ${INTRO_WINE} ${INTRO_WINESERVER} "${PROJECT_BINARY_DIR}/windows/wine.log")
add_test(NAME windows.wine-server-stop COMMAND ${wine_env} ${wine_prefix} ${INTRO_WINESERVER} -k)
set_tests_properties(windows.wine-prefix PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(windows.wine-server-stop PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(windows.wine-prefix windows.wine-server-stop PROPERTIES LABELS windows TIMEOUT 300)

# Under Wine neither signals nor Unix resource limits mean what they mean to a
# Windows program (Wine's own files fall under the limit too), so those cases
# stay native.
gtest_discover_tests(
  intro_cli_test
  TEST_PREFIX "windows."
  NO_PRETTY_VALUES
  TEST_FILTER "-StandardOutput.ReaderGoneEndsTheProgramBySigpipe:Cases/FileSizeLimit.*"
  EXTRA_ARGS "--program=${windows_exe}" "--expected=${crlf_fixture}" --timeout=120
             "--launcher=${wine_env}" "--launcher=${wine_prefix}" "--launcher=${INTRO_WINE}"
  PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300)

add_test(NAME windows.imports COMMAND ${CMAKE_COMMAND} "-DOBJDUMP=${INTRO_MINGW_OBJDUMP}" "-DEXE=${windows_exe}" -P
                                      "${PROJECT_SOURCE_DIR}/tests/check_imports.cmake")
set_tests_properties(windows.imports PROPERTIES LABELS windows)
