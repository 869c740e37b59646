# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless the fixtures hold what the program prints: LF exactly the
# bytes PROGRAM writes, and CRLF the same lines with CR LF line ends. The
# tests of the documents compare them with the fixtures, and run only once
# this has passed, so that a fixture that no longer matches the program is
# named as such, not as a README that shows other lines.
#
# Usage: cmake -DPROGRAM=EXE -DLF=FIXTURE -DCRLF=FIXTURE -DWORK_DIR=DIR -P fixtures_match.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" OUTPUT_VARIABLE printed RESULT_VARIABLE result)
file(READ "${LF}" lf)
if(NOT result EQUAL 0 OR NOT printed STREQUAL lf)
  message(FATAL_ERROR "the program prints (status ${result})\n${printed}but ${LF} holds\n${lf}When a line of the "
                      "introduction changes, src/main.cpp and both fixtures change with it (HACKING.md)")
endif()
# Compared as files: file(READ) takes a CR before a LF away.
string(REPLACE "\n" "\r\n" crlf "${lf}")
file(WRITE "${WORK_DIR}/introduction-crlf.txt" "${crlf}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/introduction-crlf.txt" "${CRLF}"
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${CRLF} does not hold the lines of ${LF} with CR LF line ends")
endif()
