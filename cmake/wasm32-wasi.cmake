# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for WebAssembly under WASI (preview 1), with Debian's Clang
# and LLVM linker (Debian: clang-14, lld-14) and its WASI sysroot under /usr:
# wasi-libc, and LLVM's libc++, libc++abi and compiler-rt built for wasm32
# (Debian: wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32,
# libclang-rt-14-dev-wasm32), and Binaryen's optimiser (Debian: binaryen).
# The module, intro.wasm, runs under any WASI runtime and in the web page the
# release makes of it; node's WASI runs it here. It is linked without its
# names, and optimised for size (cmake/WasiExecutable.cmake).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# The platform's own file, Platform/WASI.cmake, is here.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

find_program(INTRO_WASI_CXX NAMES clang++-14)
if(NOT INTRO_WASI_CXX)
  message(FATAL_ERROR "clang++-14 not found (Debian: clang-14)")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-needs.cmake")
intro_toolchain_needs(/usr/lib/llvm-14/bin/wasm-ld lld-14)
intro_toolchain_needs(/usr/lib/wasm32-wasi/libc.a wasi-libc)
intro_toolchain_needs(/usr/lib/wasm32-wasi/libc++.a libc++-14-dev-wasm32)
intro_toolchain_needs(/usr/lib/wasm32-wasi/libc++abi.a libc++abi-14-dev-wasm32)
file(GLOB builtins /usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
if(NOT builtins)
  message(FATAL_ERROR "libclang_rt.builtins-wasm32.a not found (Debian: libclang-rt-14-dev-wasm32)")
endif()

# Binaryen optimises the linked module and runs its start-up at build time.
foreach(tool IN ITEMS wasm-opt wasm-ctor-eval)
  string(TOUPPER "INTRO_${tool}" variable)
  string(REPLACE "-" "_" variable "${variable}")
  find_program(${variable} ${tool})
  if(NOT ${variable})
    message(FATAL_ERROR "${tool} not found (Debian: binaryen)")
  endif()
endforeach()

set(CMAKE_CXX_COMPILER "${INTRO_WASI_CXX}")
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-all")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
