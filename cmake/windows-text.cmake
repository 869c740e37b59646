# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_windows_text(DIR NAMES) makes each text file of DIR that NAMES names
# one that every Windows editor reads as meant: CR LF line ends, and UTF-8's
# byte-order mark before any non-ASCII text, without which Notepad before
# Windows 10 version 1903 takes UTF-8 for the ANSI code page.

function(intro_windows_text dir names)
  string(ASCII 239 187 191 bom)
  foreach(name IN LISTS names)
    set(file "${dir}/${name}")
    if(NOT EXISTS "${file}")
      continue()
    endif()
    file(READ "${file}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    # Every byte of ASCII text is below 0x80: the first hexadecimal digit of
    # each is 0 to 7. (One regular expression over the whole file would
    # recurse once a byte and overflow CMake's stack.)
    file(READ "${file}" hex HEX)
    string(REGEX MATCHALL ".." bytes "${hex}")
    list(FILTER bytes INCLUDE REGEX "^[89a-f]")
    string(FIND "${text}" "${bom}" at)
    if(bytes AND NOT at EQUAL 0)
      set(text "${bom}${text}")
    endif()
    file(WRITE "${file}" "${text}")
  endforeach()
endfunction()
