# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# cmake -DINPUTS=FILE -DSTAMP=FILE -P link-inputs.cmake touches STAMP when a
# file that the last link took from the system (INPUTS, from notices.py) has
# another time or size, or is gone. An upgraded package's files keep their
# time in the package, which may be older than the link, so each file is
# compared with its own record, not with the stamp.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${INPUTS}")
  return()
endif()
file(STRINGS "${INPUTS}" records)
foreach(record IN LISTS records)
  if(NOT record MATCHES "^([0-9]+) ([0-9]+) (.+)$")
    message(FATAL_ERROR "${INPUTS}: not a record of a linked file: ${record}")
  endif()
  set(path "${CMAKE_MATCH_3}")
  set(changed "")
  if(NOT EXISTS "${path}")
    set(changed "is gone")
  else()
    file(TIMESTAMP "${path}" time "%s" UTC)
    file(SIZE "${path}" size)
    if(NOT time STREQUAL CMAKE_MATCH_1 OR NOT size STREQUAL CMAKE_MATCH_2)
      set(changed "has changed")
    endif()
  endif()
  if(changed)
    message(STATUS "${path} ${changed} since the last link: relinking")
    file(TOUCH "${STAMP}")
    return()
  endif()
endforeach()
