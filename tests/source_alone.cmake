# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Builds SOURCE alone, as one file, with the compiler COMPILER, in every C++
# standard from C++98 on that the compiler knows, and once without naming a
# standard (the compiler's default), with every warning an error:
#
#   COMPILER [-std=STANDARD] -Wall -Wextra -pedantic -Werror -O2 [FLAGS] -o OUT SOURCE
#
# A standard counts as unknown only when the compiler refuses its flag for a
# file that only includes the standard headers; it is then said and passed
# over. Where FIXTURE is given, each
# executable is also run and must print exactly FIXTURE.
# COMPILER may instead be the one a build tree's manifest names
# (MANIFEST=FILE, cmake/Manifest.cmake), as for a cross-built platform, with
# the flags it names for the target and sysroot (compiler_flags).
#
# Usage: cmake -DCOMPILER=PROGRAM|-DMANIFEST=FILE -DSOURCE=FILE -DWORK_DIR=DIR
#              [-DFLAGS=FLAG;...] [-DFIXTURE=FILE] -P source_alone.cmake
cmake_minimum_required(VERSION 3.25)

if(MANIFEST)
  file(READ "${MANIFEST}" manifest)
  string(JSON COMPILER GET "${manifest}" compiler)
  string(JSON count LENGTH "${manifest}" compiler_flags)
  set(named "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON flag GET "${manifest}" compiler_flags ${index})
      list(APPEND named "${flag}")
    endforeach()
  endif()
  list(PREPEND FLAGS ${named})
endif()
if(NOT COMPILER)
  message(FATAL_ERROR "no compiler given")
endif()
if(FIXTURE)
  include("${CMAKE_CURRENT_LIST_DIR}/fixtures_verdict.cmake")
  if(FIXTURES_DIFFER)
    return()
  endif()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# What the standard must give, whatever the source: the standard library's
# headers it includes. A platform's library may not build in an old
# standard (wasi-libc's errno needs C++11's thread_local).
file(WRITE "${WORK_DIR}/empty.cpp" "#include <cerrno>\n#include <iostream>\n")
if(FIXTURE)
  file(READ "${FIXTURE}" expected)
endif()

# Each standard by the names compilers give it, the final one first.
set(standards "c++98" "c++03" "c++11" "c++14" "c++17" "c++20" "c++23|c++2b" "default")
set(problems "")
foreach(names IN LISTS standards)
  string(REPLACE "|" ";" names "${names}")
  set(flag "")
  if(NOT names STREQUAL "default")
    foreach(name IN LISTS names)
      execute_process(COMMAND "${COMPILER}" "-std=${name}" ${FLAGS} -fsyntax-only "${WORK_DIR}/empty.cpp"
                      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
      if(status EQUAL 0)
        set(flag "-std=${name}")
        break()
      endif()
    endforeach()
    if(NOT flag)
      message(STATUS "${COMPILER} and its library know no ${names}: passed over")
      continue()
    endif()
  endif()
  list(GET names 0 label)
  set(out "${WORK_DIR}/intro-${label}")
  execute_process(COMMAND "${COMPILER}" ${flag} -Wall -Wextra -pedantic -Werror -O2 ${FLAGS} -o "${out}" "${SOURCE}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(APPEND problems "${label}: ${COMPILER} ${flag} failed:\n${output}")
    continue()
  endif()
  if(FIXTURE)
    execute_process(COMMAND "${out}" RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
    if(NOT status EQUAL 0 OR NOT printed STREQUAL expected OR errors)
      list(APPEND problems "${label}: the executable printed \"${printed}\" and \"${errors}\", with status ${status}")
      continue()
    endif()
  endif()
  message(STATUS "${label}: built with ${COMPILER} ${flag}")
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${problems}")
endif()
