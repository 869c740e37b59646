# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# What every toolchain file for Debian's GNU cross compilers to Linux says,
# once the file has set CMAKE_SYSTEM_PROCESSOR and intro_gnu_triplet.
#
# The cross compiler's own glibc and GCC runtime are built once per Debian
# release and never updated. Where Debian publishes the architecture, the
# file sets intro_gnu_multiarch (arm64, armhf), and the link takes that
# architecture's own static libraries through multiarch, which get every
# point release's fixes, as the native build's do; the headers stay the
# cross packages', whose interfaces a point release keeps.
set(CMAKE_SYSTEM_NAME Linux)
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-needs.cmake")

find_program(INTRO_CROSS_CXX NAMES ${intro_gnu_triplet}-g++)
if(NOT INTRO_CROSS_CXX)
  intro_toolchain_missing("${intro_gnu_triplet}-g++")
endif()
set(CMAKE_CXX_COMPILER "${INTRO_CROSS_CXX}")

if(intro_gnu_multiarch)
  execute_process(COMMAND "${INTRO_CROSS_CXX}" -dumpversion OUTPUT_VARIABLE gcc_major OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(multiarch_libdir "/usr/lib/${intro_gnu_triplet}")
  set(multiarch_gcc_dir "/usr/lib/gcc/${intro_gnu_triplet}/${gcc_major}")
  intro_toolchain_needs("${multiarch_libdir}/libc.a")
  intro_toolchain_needs("${multiarch_gcc_dir}/libstdc++.a")
  # -B for the start files (crt1.o, crti.o and crtn.o; crtbeginT.o and
  # crtend.o); -L, searched before the cross compiler's own directories,
  # for libc.a and its kin, libstdc++.a, libgcc.a and libgcc_eh.a.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${multiarch_libdir}/ -B${multiarch_gcc_dir}/ -L${multiarch_libdir} -L${multiarch_gcc_dir}")
endif()

intro_toolchain_root(${intro_gnu_triplet})
