# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_test_cross_target(NAME [LAUNCHER WORD...] [FIXTURES FIXTURE...]
#                         [LEAVE_OUT PATTERN...] [MISSING WHAT...])
#
# Runs the command-line cases on the executable that cmake/CrossBuild.cmake
# cross-builds as NAME, under its runner, as the tests NAME.CASE, labelled
# NAME, and checks its third-party notices (NAME.notices).
#
# LAUNCHER: the words that run the executable, where the runner alone does
# not do (Wine wants its environment). FIXTURES: the test fixtures the cases
# need. The cases that do not hold on the target's system are left out (on
# Linux a pipe whose reader has gone ends the program by SIGPIPE; Windows
# reports it), and so are those matching a LEAVE_OUT pattern, whose meaning
# does not hold under the runner. MISSING: further tools the tests need that
# were not found, with their Debian packages.
#
# Where the executable cannot be built or run here, the cases are left out
# and NAME.skipped says what is missing: it is reported as skipped, and fails
# in CI. Sets INTRO_<NAME>_TESTED to whether the cases were added.

function(intro_test_cross_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LAUNCHER;FIXTURES;LEAVE_OUT;MISSING")
  string(TOUPPER "${name}" upper)
  set(var "INTRO_${upper}")
  set(${var}_TESTED FALSE PARENT_SCOPE)

  if(NOT ${var}_MISSING AND INTRO_NOTICES)
    add_test(NAME ${name}.notices
             COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/packaging/notices.py" check
                     "${${var}_BUILD_DIR}/${PROJECT_NAME}.map" --build-dir "${${var}_BUILD_DIR}" --notices
                     "${${var}_BUILD_DIR}/THIRD-PARTY-NOTICES.txt")
    set_tests_properties(${name}.notices PROPERTIES LABELS ${name})
  endif()

  set(missing ${${var}_MISSING} ${${var}_RUNNER_MISSING} ${arg_MISSING})
  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "${name} tests will be skipped: missing: ${missing}")
    add_test(NAME ${name}.skipped COMMAND ${CMAKE_COMMAND} "-DNAME=${name}" "-DMISSING=${missing}" -P
                                          "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cross_skipped.cmake")
    set_tests_properties(${name}.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "${name} tests skipped" LABELS ${name})
    return()
  endif()

  set(launcher ${arg_LAUNCHER})
  if(NOT launcher)
    set(launcher "${${var}_RUNNER}")
  endif()
  list(TRANSFORM launcher PREPEND "--launcher=")
  if(${var}_SYSTEM STREQUAL "Windows")
    set(fixture "${crlf_fixture}")
    set(leave_out StandardOutput.ReaderGoneEndsTheProgramBySigpipe)
  else()
    set(fixture "${lf_fixture}")
    set(leave_out StandardOutput.ReaderGoneIsReportedWithStatusOne)
  endif()
  list(APPEND leave_out ${arg_LEAVE_OUT})
  list(JOIN leave_out ":" leave_out)

  set(properties LABELS ${name} TIMEOUT 300)
  if(arg_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${arg_FIXTURES}")
  endif()
  # An emulator starts more slowly than the program itself.
  gtest_discover_tests(
    intro_cli_test
    TEST_PREFIX "${name}."
    NO_PRETTY_VALUES
    TEST_FILTER "-${leave_out}"
    EXTRA_ARGS "--program=${${var}_EXE}" "--expected=${fixture}" --timeout=120 ${launcher}
    PROPERTIES ${properties})
  set(${var}_TESTED TRUE PARENT_SCOPE)
endfunction()
