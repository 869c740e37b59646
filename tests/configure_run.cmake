# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Included by a test script that configures the project itself.
# intro_configure(COMMAND...) runs the configure and sets, in the caller's
# scope, `result`, `output` (all it printed, its words as one line: CMake
# wraps a message's lines) and `errors` (the text of each CMake Error, one
# line each), and intro_configure_failed(WHY) fails the test with WHY and
# those errors as its first line, and then all the configure printed.
function(intro_configure)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "CMake Error[^\n]*\n(  [^\n]*\n)+" blocks "${out}${err}")
  set(errors "")
  foreach(block IN LISTS blocks)
    string(FIND "${block}" "\n" heading_end)
    string(SUBSTRING "${block}" ${heading_end} -1 block)
    string(REGEX REPLACE "[ \n]+" " " block "${block}")
    string(STRIP "${block}" block)
    string(APPEND errors "${block}\n")
  endforeach()
  string(REGEX REPLACE "[ \n]+" " " output "${out}${err}")
  set(result "${result}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(log "${out}${err}" PARENT_SCOPE)
endfunction()

macro(intro_configure_failed why)
  message("${why} (status ${result}): ${errors}")
  message(FATAL_ERROR "what the configure printed:\n${log}")
endmacro()
