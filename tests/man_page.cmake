# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Renders the manual page PAGE, which the build makes from SOURCE, with GROFF
# and fails on any warning, and checks that it shows exactly the lines that
# PROGRAM prints. Its messages name SOURCE, the file to edit.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${GROFF}" -man -ww -z "${PAGE}"
  RESULT_VARIABLE result
  ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR warnings)
  message(FATAL_ERROR "${SOURCE}: groff -man -ww -z of the page made from it (status ${result}):\n${warnings}")
endif()

# In the page the lines stand one per source line in a no-fill block, so the
# bytes the program prints appear there unchanged.
execute_process(COMMAND "${PROGRAM}" OUTPUT_VARIABLE lines)
file(READ "${PAGE}" page)
string(FIND "${page}" "\n${lines}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE} does not show the lines the program prints:\n${lines}")
endif()
