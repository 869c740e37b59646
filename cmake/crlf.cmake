# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_crlf(DIR NAMES): ends every line of each file NAMES names in DIR
# with CR LF, whatever it ended with; a name not installed there is passed
# over. The install rules of a Windows build run it (cmake/Install.cmake).

function(intro_crlf dir names)
  foreach(name IN LISTS names)
    if(EXISTS "${dir}/${name}")
      file(READ "${dir}/${name}" text)
      string(REPLACE "\r\n" "\n" text "${text}")
      string(REPLACE "\n" "\r\n" text "${text}")
      file(WRITE "${dir}/${name}" "${text}")
    endif()
  endforeach()
endfunction()
