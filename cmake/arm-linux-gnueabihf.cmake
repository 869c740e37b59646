# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Cross-builds for 32-bit ARM Linux with hardware floating point (Debian's
# armhf), with armhf's own glibc, which is ARMv7 code: hence armv7-linux, not
# for ARMv6 (the Raspberry Pi 1 and Zero).
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(intro_gnu_triplet arm-linux-gnueabihf)
set(intro_gnu_multiarch armhf)
include("${CMAKE_CURRENT_LIST_DIR}/gnu-linux-cross.cmake")
