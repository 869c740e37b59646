# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The linker writes its map's headings in the builder's language: with
# LANGUAGE=fr (as reprotest's locale variation sets it), the archive members'
# heading is French. Gives tests/notices_check.py the map MAP with that heading
# translated, in WORK_DIR, and fails unless the notices of BUILD_DIR still
# cover it exactly, as they do the map itself. The heading MAP has may be in
# another language already: reprotest varies the builder's locale.
cmake_minimum_required(VERSION 3.25)

# A static link's map opens with the archive members' heading, in whatever
# language the linker wrote it; it becomes this one.
set(french "Membre d'archive inclu pour satisfaire la référence par fichier (symbole)")
file(READ "${MAP}" map)
string(FIND "${map}" "\n" end)
string(SUBSTRING "${map}" 0 ${end} heading)
if(heading MATCHES "^/" OR NOT map MATCHES "\n/[^\n(]*\\.a\\(")
  message(FATAL_ERROR "${MAP} does not open with the heading of the archive members it lists")
endif()
string(SUBSTRING "${map}" ${end} -1 rest)
set(map "${french}${rest}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/intro.map" "${map}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${PACKAGING}" "${BUILD_DIR}/intro-manifest.json" "${WORK_DIR}/intro.map"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "with the map's headings in French, the notices no longer cover the link")
endif()
