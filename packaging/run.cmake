# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# run(COMMAND [ARG...]): runs the command and stops the script, naming it,
# if it fails. Shared by the packaging scripts.

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()
