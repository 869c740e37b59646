# Cross-builds for Windows x86-64 with MinGW-w64 (Debian:
# g++-mingw-w64-x86-64-posix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

find_program(INTRO_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
if(NOT INTRO_MINGW_CXX)
  message(FATAL_ERROR "x86_64-w64-mingw32-g++ not found: install MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_MINGW_CXX}")
# The resource compiler, for the executable's version information.
find_program(INTRO_MINGW_WINDRES NAMES x86_64-w64-mingw32-windres)
if(NOT INTRO_MINGW_WINDRES)
  message(FATAL_ERROR "x86_64-w64-mingw32-windres not found: install binutils-mingw-w64-x86-64")
endif()
set(CMAKE_RC_COMPILER "${INTRO_MINGW_WINDRES}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
