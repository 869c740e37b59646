# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 32-bit ARM Linux with hardware floating point (Debian's
# armhf, Raspberry Pi OS's 32-bit form) with Debian's GNU cross toolchain
# (Debian: g++-arm-linux-gnueabihf). Debian's static glibc for armhf is
# ARMv7 Thumb-2 code, so the executable runs on ARMv7 and later (the
# Raspberry Pi 2 and after), not on ARMv6 (Pi 1, Zero): hence the platform's
# name, armv7-linux. Linked statically like the native one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7)

find_program(INTRO_ARMHF_CXX NAMES arm-linux-gnueabihf-g++)
if(NOT INTRO_ARMHF_CXX)
  message(FATAL_ERROR "arm-linux-gnueabihf-g++ not found (Debian: g++-arm-linux-gnueabihf)")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_ARMHF_CXX}")

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
