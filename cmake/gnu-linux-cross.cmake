# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What every toolchain file for Debian's GNU cross compilers to Linux says:
# the file sets CMAKE_SYSTEM_PROCESSOR and intro_gnu_triplet (the compilers'
# prefix, aarch64-linux-gnu and so on) and includes this one, which finds
# TRIPLET-g++ (Debian: g++-TRIPLET) and looks for libraries and headers in
# /usr/TRIPLET only. The executable is linked statically like the native one.
#
# The C library linked in is the cross compiler's own (libc6-dev-ARCH-cross),
# which Debian builds once per release and does not update. Where Debian
# publishes the architecture itself, the toolchain file also sets
# intro_gnu_multiarch to its Debian name (arm64, armhf), and the link takes
# that architecture's own static glibc (libc6-dev:ARCH, installed beside the
# machine's own through multiarch), which gets every point release's fixes.
# Its start files and libraries replace the cross ones; the headers stay the
# cross package's, of the same glibc release, whose interface a point
# release keeps.
set(CMAKE_SYSTEM_NAME Linux)

find_program(INTRO_CROSS_CXX NAMES ${intro_gnu_triplet}-g++)
if(NOT INTRO_CROSS_CXX)
  message(FATAL_ERROR "${intro_gnu_triplet}-g++ not found (Debian: g++-${intro_gnu_triplet})")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_CROSS_CXX}")

if(intro_gnu_multiarch)
  set(multiarch_libdir "/usr/lib/${intro_gnu_triplet}")
  if(NOT EXISTS "${multiarch_libdir}/libc.a")
    message(
      FATAL_ERROR
        "libc6-dev:${intro_gnu_multiarch} not found (Debian: libc6-dev:${intro_gnu_multiarch}, after dpkg --add-architecture ${intro_gnu_multiarch})"
    )
  endif()
  # -B for crt1.o, crti.o and crtn.o; -L, searched before the cross
  # compiler's own directories, for libc.a and its kin.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${multiarch_libdir}/ -L${multiarch_libdir}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${intro_gnu_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
