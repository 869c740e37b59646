# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What a WASI build of intro adds: src/wasi-writev.cpp, and a module as small
# and quick to start as Binaryen makes it, for a page downloads it. -Oz comes
# last, and clang runs wasm-opt at the link's level; wasm-ctor-eval runs the
# start-up at build time, as far as it calls nothing of the host.

if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  target_sources(intro PRIVATE src/wasi-writev.cpp)
  target_compile_options(intro PRIVATE -Oz)
  target_link_options(intro PRIVATE -Oz LINKER:--wrap=writev)
  add_custom_command(
    TARGET intro
    POST_BUILD
    COMMAND "${INTRO_WASM_CTOR_EVAL}" --ctors=_start --kept-exports=_start "$<TARGET_FILE:intro>" -o
            "$<TARGET_FILE:intro>"
    VERBATIM)
endif()
