# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Runs SHELLCHECK on every shell script under SOURCE_DIR, found by its name
# (*.sh) or its first line (#! naming sh or bash), so that a new script is
# checked without being listed anywhere. Fails on any finding.
cmake_minimum_required(VERSION 3.25)

if(NOT SHELLCHECK)
  message(FATAL_ERROR "shellcheck not found (Debian: shellcheck)")
endif()

file(GLOB_RECURSE candidates LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
list(FILTER candidates EXCLUDE REGEX "^(build|\\.git)/")
set(scripts "")
foreach(file IN LISTS candidates)
  file(STRINGS "${SOURCE_DIR}/${file}" first LIMIT_COUNT 1 LIMIT_INPUT 200)
  if(file MATCHES "\\.sh$" OR first MATCHES "^#!.*[/ ](ba)?sh( |$)")
    list(APPEND scripts "${file}")
  endif()
endforeach()
if(NOT scripts)
  message(FATAL_ERROR "no shell scripts found under ${SOURCE_DIR}")
endif()

list(JOIN scripts " " names)
message("shellcheck ${names}")
execute_process(COMMAND "${SHELLCHECK}" --external-sources ${scripts} WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "shellcheck found problems (status ${result})")
endif()
