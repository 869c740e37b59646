# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for WebAssembly under WASI (preview 1), with Debian's Clang
# and its WASI sysroot under /usr, and Binaryen.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/toolchain-needs.cmake")
find_program(INTRO_WASI_CXX NAMES clang++-14)
if(NOT INTRO_WASI_CXX)
  intro_toolchain_missing(clang++-14)
endif()
intro_toolchain_needs(/usr/lib/llvm-14/bin/wasm-ld)
intro_toolchain_needs(/usr/lib/wasm32-wasi/libc.a)
intro_toolchain_needs(/usr/lib/wasm32-wasi/libc++.a)
intro_toolchain_needs(/usr/lib/wasm32-wasi/libc++abi.a)
file(GLOB builtins /usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
if(NOT builtins)
  intro_toolchain_missing(libclang_rt.builtins-wasm32.a)
endif()

foreach(tool IN ITEMS wasm-opt wasm-ctor-eval)
  string(TOUPPER "INTRO_${tool}" variable)
  string(REPLACE "-" "_" variable "${variable}")
  find_program(${variable} ${tool})
  if(NOT ${variable})
    intro_toolchain_missing(${tool})
  endif()
endforeach()

set(CMAKE_CXX_COMPILER "${INTRO_WASI_CXX}")
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-all")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
