# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What a WASI build of intro adds: a writev that hands the host no empty
# buffer (src/wasi-writev.cpp says why), so that the module writes once a
# line; and a module as small and as quick to start as Binaryen makes it,
# for a page downloads and compiles it. It is compiled and linked with -Oz,
# the last of its flags, and the link has wasm-opt -Oz optimise it (clang runs
# wasm-opt at the link's level); wasm-ctor-eval then runs its start-up (the
# standard streams and the locale readied) at build time, as far as it calls
# nothing of the host.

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
