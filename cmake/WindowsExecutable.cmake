# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What a Windows build of intro adds, and the launcher that the Windows tests
# start intro.exe with, which needs this toolchain.

if(WIN32)
  enable_language(RC)
  configure_file(src/version.rc.in version.rc @ONLY)
  target_sources(intro PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/version.rc")
endif()
if(MINGW)
  target_link_options(intro PRIVATE LINKER:--no-insert-timestamp)
  option(INTRO_WINDOWS_LAUNCHER "Also build the launcher that the Windows tests start intro.exe with" OFF)
  if(INTRO_WINDOWS_LAUNCHER)
    add_executable(intro_launcher tests/windows/launcher.cpp)
    intro_compile_settings(intro_launcher LAUNCHER)
  endif()
endif()
