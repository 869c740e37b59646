# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The targets that pack a build tree's layouts into packages/, through
# packaging/release.py, building nothing: release, which writes SHA256SUMS,
# is apart from pack so that the release's tests run between the two.

set(manifest "${PROJECT_BINARY_DIR}/intro-manifest.json")
set(driver "${PROJECT_SOURCE_DIR}/packaging/release.py")
if(Python3_Interpreter_FOUND)
  set(python "${Python3_EXECUTABLE}")
else()
  set(python ${CMAKE_COMMAND} -E echo "Packaging needs Python 3, which was not found:" COMMAND ${CMAKE_COMMAND} -E
             false)
endif()

set(actions "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND actions deb)
  if(NOT CMAKE_CROSSCOMPILING)
    list(APPEND actions pack release)
  endif()
endif()
foreach(action IN LISTS actions)
  add_custom_target(
    ${action}
    COMMAND ${python} "${driver}" ${action} "${manifest}" --output "${PROJECT_BINARY_DIR}/packages"
    USES_TERMINAL VERBATIM)
endforeach()
if(TARGET deb)
  add_dependencies(deb intro_layouts)
endif()
