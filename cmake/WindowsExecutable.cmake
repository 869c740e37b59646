# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What a Windows build of intro adds: the .exe's version information, a PE
# header without the build time, and, where INTRO_WINDOWS_LAUNCHER asks for
# it, the launcher that the Windows tests start intro.exe with, through
# CreateProcess as a Windows parent does. The launcher needs this toolchain,
# so a native Linux build has its Windows builds make it, and its tests run
# it under Wine.

if(WIN32)
  enable_language(RC)
  configure_file(src/version.rc.in version.rc @ONLY)
  target_sources(intro PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/version.rc")
endif()
if(MINGW)
  # By default the linker writes the build time into the PE header, so two
  # builds of one source would differ.
  target_link_options(intro PRIVATE LINKER:--no-insert-timestamp)
  option(INTRO_WINDOWS_LAUNCHER "Also build the launcher that the Windows tests start intro.exe with" OFF)
  if(INTRO_WINDOWS_LAUNCHER)
    add_executable(intro_launcher tests/windows/launcher.cpp)
    intro_compile_settings(intro_launcher LAUNCHER)
  endif()
endif()
