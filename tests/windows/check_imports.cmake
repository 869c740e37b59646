# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Fails unless EXE imports only DLLs that every Windows x86-64 has: the kernel
# and the C runtime. A DLL of the compiler's runtime would make the program
# fail to start on a machine without that compiler.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${OBJDUMP}" -p "${EXE}"
  OUTPUT_VARIABLE dump
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${result}")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" entries "${dump}")
if(NOT entries)
  message(FATAL_ERROR "no imported DLLs found in ${EXE}")
endif()

set(unexpected "")
foreach(entry IN LISTS entries)
  string(REPLACE "DLL Name: " "" dll "${entry}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  message(STATUS "imports ${dll}")
  if(NOT name MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    list(APPEND unexpected "${dll}")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${EXE} imports DLLs a Windows machine may not have: ${unexpected}")
endif()
