# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless each README shows what PROGRAM prints: its first block is its
# lines exactly, and the sizes it gives after them, "(N bytes" with LF line
# ends and then with CR LF, are the sizes of what it prints on Linux and on
# Windows.
#
# Usage: cmake -DREADMES=FILE;... -DPROGRAM=EXE -P readme_output.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" OUTPUT_VARIABLE lines)
string(LENGTH "${lines}" lf_size)
string(REGEX MATCHALL "\n" ends "${lines}")
list(LENGTH ends count)
math(EXPR crlf_size "${lf_size} + ${count}")
set(problems "")
foreach(readme IN LISTS READMES)
  file(READ "${readme}" text)
  if(NOT text MATCHES "\n```\n([^`]*)```\n(.*)$")
    list(APPEND problems "${readme}: no block shows the output")
    continue()
  endif()
  set(shown "${CMAKE_MATCH_1}")
  set(rest "${CMAKE_MATCH_2}")
  if(NOT shown STREQUAL lines)
    list(APPEND problems "${readme}: its first block shows\n${shown}but the program prints\n${lines}")
  endif()
  string(REGEX MATCHALL "\\(([0-9]+)[ \n]+byte" sizes "${rest}")
  list(TRANSFORM sizes REPLACE "[^0-9]" "")
  list(SUBLIST sizes 0 2 sizes)
  if(NOT sizes STREQUAL "${lf_size};${crlf_size}")
    list(JOIN sizes " and " sizes)
    list(APPEND problems "${readme}: gives the sizes ${sizes}, the output is ${lf_size} bytes with LF and ${crlf_size} with CR LF")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${problems}")
endif()
