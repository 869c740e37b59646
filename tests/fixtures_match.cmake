# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The fixtures against the program, for the tests that compare with them.
# Without REPORT, writes into VERDICT nothing where LF is exactly the bytes
# PROGRAM writes and CRLF the same lines with CR LF line ends, and where not,
# the line SKIPPED and then each fixture to change: every test that compares
# with a fixture runs after this, and where VERDICT holds anything, prints it
# and is skipped, so that a changed line fails one test, not every case.
# Only the bytes are judged: a program that prints them and then fails (a
# status, a sanitizer's report) leaves VERDICT empty, so that the cases run
# and fail on it, each naming what they check.
# With REPORT, that one test: it fails with what VERDICT names.
#
# Usage: cmake -DPROGRAM=EXE -DLF=FIXTURE -DCRLF=FIXTURE -DWORK_DIR=DIR -DVERDICT=FILE
#              -DSKIPPED=LINE -P fixtures_match.cmake
#        cmake -DVERDICT=FILE -DREPORT=ON -P fixtures_match.cmake
cmake_minimum_required(VERSION 3.25)

if(REPORT)
  file(READ "${VERDICT}" verdict)
  if(verdict)
    string(FIND "${verdict}" "\n" end)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${verdict}" ${end} -1 verdict)
    message(FATAL_ERROR "${verdict}")
  endif()
  return()
endif()

execute_process(COMMAND "${PROGRAM}" OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE result)
# Compared as files: file(READ) takes a CR before a LF away.
string(REPLACE "\n" "\r\n" crlf "${printed}")
file(WRITE "${WORK_DIR}/introduction-lf.txt" "${printed}")
file(WRITE "${WORK_DIR}/introduction-crlf.txt" "${crlf}")
set(problems "")
foreach(fixture IN ITEMS "${LF}" "${CRLF}")
  get_filename_component(name "${fixture}" NAME)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${name}" "${fixture}" RESULT_VARIABLE differ)
  if(differ)
    string(APPEND problems "${fixture} does not hold what the program prints\n")
  endif()
endforeach()
if(NOT problems)
  file(WRITE "${VERDICT}" "")
  return()
endif()
# How a program that failed ended, so that a crash reads as a crash.
set(ended "")
if(NOT result EQUAL 0 OR errors)
  set(ended "and ended with status ${result}, writing on standard error:\n${errors}\n")
endif()
file(WRITE "${VERDICT}" "${SKIPPED}\nthe program prints\n${printed}${ended}${problems}When a line of the introduction "
                        "changes, src/main.cpp and both fixtures change with it, byte for byte (HACKING.md); until "
                        "they do, every test that compares with a fixture is skipped\n")
