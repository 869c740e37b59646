# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless the fixtures hold what the program prints: LF exactly the
# bytes PROGRAM writes, and CRLF the same lines with CR LF line ends, naming
# each that does not.
#
# Usage: cmake -DPROGRAM=EXE -DLF=FIXTURE -DCRLF=FIXTURE -DWORK_DIR=DIR -P fixtures_match.cmake
cmake_minimum_required(VERSION 3.25)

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
    list(APPEND problems "${fixture} does not hold what the program prints")
  endif()
endforeach()
if(NOT result EQUAL 0 OR problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "the program prints (status ${result})\n${printed}${problems}\nWhen a line of the introduction "
                      "changes, src/main.cpp and both fixtures change with it, byte for byte (HACKING.md)")
endif()
