# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The fixtures against the program, for the tests that compare with them.
# Without REPORT, writes into VERDICT nothing where LF is exactly the bytes
# PROGRAM writes and CRLF the same lines with CR LF line ends, and where not,
# the line SKIPPED and then each fixture to change: every test that compares
# with a fixture runs after this, and where VERDICT holds anything, prints it
# and is skipped, so that a changed line fails one test, not every case.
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

execute_process(COMMAND "${PROGRAM}" OUTPUT_VARIABLE printed RESULT_VARIABLE result)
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
if(result EQUAL 0 AND NOT problems)
  file(WRITE "${VERDICT}" "")
else()
  file(WRITE "${VERDICT}" "${SKIPPED}\nthe program prints (status ${result})\n${printed}${problems}When a line of the "
                          "introduction changes, src/main.cpp and both fixtures change with it, byte for byte "
                          "(HACKING.md); until they do, every test that compares with a fixture is skipped\n")
endif()
