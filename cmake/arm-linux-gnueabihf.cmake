# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 32-bit ARM Linux with hardware floating point (Debian's
# armhf, Raspberry Pi OS's 32-bit form) with Debian's GNU cross toolchain
# (Debian: g++-arm-linux-gnueabihf), linking Debian's current static glibc
# and GCC runtime for armhf (Debian: libc6-dev:armhf,
# libstdc++-12-dev:armhf). Debian's static glibc for armhf is
# ARMv7 Thumb-2 code, so the executable runs on ARMv7 and later (the
# Raspberry Pi 2 and after), not on ARMv6 (Pi 1, Zero): hence the platform's
# name, armv7-linux.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(intro_gnu_triplet arm-linux-gnueabihf)
set(intro_gnu_multiarch armhf)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
