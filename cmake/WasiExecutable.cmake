# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What a WASI build of intro adds: a writev that hands the host no empty
# buffer (src/wasi-writev.cpp says why), so that the module writes once a
# line.

if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  target_sources(intro PRIVATE src/wasi-writev.cpp)
  target_link_options(intro PRIVATE LINKER:--wrap=writev)
endif()
