# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_add_platform_tests(PLATFORM)
#
# Runs the command-line cases on the executable that cmake/CrossBuild.cmake
# cross-builds for PLATFORM, under its runner, as the tests PLATFORM.CASE,
# and checks its third-party notices (PLATFORM.notices), all labelled
# PLATFORM, so that `ctest --preset default -L PLATFORM` runs them alone.
#
# The cases that do not hold on the platform's system are left out (on Linux
# a pipe whose reader has gone ends the program by SIGPIPE; Windows reports
# it), and so are those that its entry in cmake/platforms.cmake leaves out,
# whose meaning does not hold under its runner. A Windows platform runs
# under Wine, with the checks of tests/windows/WindowsChecks.cmake.
#
# Where the executable cannot be built or run here, the cases are left out
# and PLATFORM.skipped says what is missing: it is reported as skipped, and
# fails under INTRO_STRICT.

include("${CMAKE_CURRENT_LIST_DIR}/windows/WindowsChecks.cmake")

# The filter that leaves out the cases that mean nothing on SYSTEM.
function(intro_system_leave_out system out)
  if(system STREQUAL "Windows")
    set(${out} StandardOutput.ReaderGoneEndsTheProgramBySigpipe PARENT_SCOPE)
  else()
    set(${out} StandardOutput.ReaderGoneIsReportedWithStatusOne PARENT_SCOPE)
  endif()
endfunction()

function(intro_add_platform_tests platform)
  set(target intro-${platform})
  foreach(property SYSTEM BUILD_DIR EXECUTABLE RUNNER MISSING RUNNER_MISSING)
    get_target_property(${property} ${target} INTRO_${property})
    if(NOT ${property})
      set(${property} "")
    endif()
  endforeach()

  if(NOT MISSING AND INTRO_NOTICES)
    add_test(NAME ${platform}.notices
             COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/packaging/notices.py" check
                     "${BUILD_DIR}/${PROJECT_NAME}.map" --build-dir "${BUILD_DIR}" --notices
                     "${BUILD_DIR}/THIRD-PARTY-NOTICES.txt" --data "${BUILD_DIR}/THIRD-PARTY-NOTICES.json")
    set_tests_properties(${platform}.notices PROPERTIES LABELS ${platform})
  endif()

  set(launcher ${RUNNER})
  set(fixtures "")
  set(missing ${MISSING} ${RUNNER_MISSING})
  if(SYSTEM STREQUAL "Windows" AND NOT missing)
    intro_add_windows_checks(${platform} "${EXECUTABLE}" "${RUNNER}" launcher fixtures windows_missing)
    list(APPEND missing ${windows_missing})
  endif()

  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "${platform} tests will be skipped: missing: ${missing}")
    add_test(NAME ${platform}.skipped COMMAND ${CMAKE_COMMAND} "-DPLATFORM=${platform}" "-DMISSING=${missing}"
                                              "-DSTRICT=${INTRO_STRICT}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platform_skipped.cmake")
    set_tests_properties(${platform}.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "${platform} tests skipped" LABELS
                                                        ${platform})
    return()
  endif()

  if(SYSTEM STREQUAL "Windows")
    set(fixture "${crlf_fixture}")
  else()
    set(fixture "${lf_fixture}")
  endif()
  intro_system_leave_out("${SYSTEM}" leave_out)
  intro_platform_get(${platform} LEAVE_OUT pairs)
  while(pairs)
    list(POP_FRONT pairs pattern reason)
    list(APPEND leave_out "${pattern}")
  endwhile()
  list(JOIN leave_out ":" leave_out)
  list(TRANSFORM launcher PREPEND "--launcher=")

  set(properties LABELS ${platform} TIMEOUT 300)
  if(fixtures)
    list(APPEND properties FIXTURES_REQUIRED "${fixtures}")
  endif()
  # An emulator starts more slowly than the program itself.
  gtest_discover_tests(
    intro_cli_test
    TEST_PREFIX "${platform}."
    NO_PRETTY_VALUES
    TEST_FILTER "-${leave_out}"
    EXTRA_ARGS "--program=${EXECUTABLE}" "--expected=${fixture}" --timeout=120 ${launcher}
    PROPERTIES ${properties})
endfunction()
