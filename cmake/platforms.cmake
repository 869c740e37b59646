# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The platforms intro is built, tested and released for, one entry each
# (HACKING.md says what each field means), and the Debian packages the
# release needs beyond theirs.

set(under_wine
    "Cases/FileSizeLimit.*"
    "Unix resource limits do not reach a Windows program under Wine as they would on Windows, and Wine's own files fall under them too"
    "Cases/RefusedOutput.IsReportedOnceWithStatusOne/ClosedDescriptor"
    "Wine's own files take a closed descriptor's number before the program starts (the launcher's cases test a Windows parent's refusals)")
set(under_qemu_user
    "Cases/RefusedOutput.IsReportedOnceWithStatusOne/ClosedDescriptor"
    "qemu-user's own files take a closed descriptor's number before the program starts")
set(under_node
    "Cases/RefusedOutput.IsReportedOnceWithStatusOne/ClosedDescriptor"
    "node opens /dev/null on a closed standard descriptor before the module starts, so its writes succeed there")

intro_platform(x86_64-linux DEBIAN_ARCH amd64 CURRENT_RUNTIME LINUX_MINIMUM 3.2 PACKAGES g++)

intro_platform(
  x86_64-windows SYSTEM Windows ARCHIVE zip TOOLCHAIN cmake/mingw-w64-x86_64.cmake
  RUNNER wine64 wine RUNNER_PATHS /usr/lib/wine RUNNER_PACKAGE wine64
  PACKAGES g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 python3-pefile
  PE_VERSIONS 4.0 5.2 WINDOWS_EXPORTS tests/windows/exports/windows-xp-x64.txt LEAVE_OUT ${under_wine})

# The static glibc and GCC runtime of Debian's own architecture, which a
# cross build links through multiarch (cmake/gnu-linux-cross.cmake).
set(multiarch_runtime libc6-dev libstdc++-12-dev)

intro_platform(
  aarch64-linux TOOLCHAIN cmake/aarch64-linux-gnu.cmake RUNNER qemu-aarch64 RUNNER_PACKAGE qemu-user
  PACKAGES g++-aarch64-linux-gnu MULTIARCH_PACKAGES ${multiarch_runtime}
  DEBIAN_ARCH arm64 CURRENT_RUNTIME LINUX_MINIMUM 3.7 LEAVE_OUT ${under_qemu_user})

intro_platform(
  i686-windows SYSTEM Windows ARCHIVE zip TOOLCHAIN cmake/mingw-w64-i686.cmake
  RUNNER wine RUNNER_PATHS /usr/lib/wine RUNNER_ENV WINESERVER=/usr/lib/wine/wineserver64
  RUNNER_PACKAGE wine32:i386 PACKAGES g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 python3-pefile wine64
  PE_VERSIONS 4.0 4.0 WINDOWS_EXPORTS tests/windows/exports/windows-xp.txt LEAVE_OUT ${under_wine})

# Debian's static glibc for armhf is ARMv7 code: qemu-arm runs it as a
# Cortex-A7 (a Raspberry Pi 2's), the oldest core it is built for, and again
# with NEON turned off, as Debian's armhf baseline allows (ARMv7 with
# VFPv3-D16; qemu cannot take the upper 16 VFP registers away).
intro_platform(
  armv7-linux TOOLCHAIN cmake/arm-linux-gnueabihf.cmake
  RUNNER qemu-arm RUNNER_ENV QEMU_CPU=cortex-a7 RUNNER_PACKAGE qemu-user
  PACKAGES g++-arm-linux-gnueabihf MULTIARCH_PACKAGES ${multiarch_runtime}
  DEBIAN_ARCH armhf CURRENT_RUNTIME LINUX_MINIMUM 3.2
  ALSO_RUN without-neon QEMU_CPU=cortex-a7,neon=off LEAVE_OUT ${under_qemu_user})

intro_platform(
  riscv64-linux TOOLCHAIN cmake/riscv64-linux-gnu.cmake RUNNER qemu-riscv64 RUNNER_PACKAGE qemu-user
  PACKAGES g++-riscv64-linux-gnu DEBIAN_ARCH riscv64 LINUX_MINIMUM 4.15 LEAVE_OUT ${under_qemu_user})

# The browsers the web page is tested in, one an engine: ENGINE:PROGRAM:PACKAGE.
set(INTRO_PAGE_ENGINES chromium:chromium:chromium firefox:firefox-esr:firefox-esr
                       webkit:WebKitWebDriver:webkit2gtk-driver)
list(TRANSFORM INTRO_PAGE_ENGINES REPLACE "^.*:" "" OUTPUT_VARIABLE page_packages)

# The module and its web page, which the browsers open, each in a sandbox of
# bubblewrap's, and the Nu Html Checker (Java) reads.
intro_platform(
  wasm32-wasi SYSTEM WASI ARCHIVE zip TOOLCHAIN cmake/wasm32-wasi.cmake
  RUNNER node nodejs RUNNER_ARGS ${CMAKE_CURRENT_LIST_DIR}/../packaging/run-wasi.mjs RUNNER_PACKAGE nodejs
  PACKAGES clang-14 lld-14 llvm-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
           binaryen ${page_packages} bubblewrap xvfb xauth default-jre-headless
  LEAVE_OUT ${under_node})

# What the release needs beyond the entries' packages: its configure, its
# packaging and its tests, which build the one source file alone with
# clang++ too.
set(INTRO_RELEASE_PACKAGES cmake make python3 git dpkg-dev debhelper lintian libgtest-dev groff-base clang man-db)
# What those read where it is installed, which may change what they do:
# GoogleTest's CMake package reads GMock's targets, Debian's python3 runs
# python3-setuptools's start-up file, and dpkg's Perl modules load
# File::FcntlLock and Locale::gettext. The build information names them;
# nothing needs them installed.
set(INTRO_RELEASE_READS_IF_INSTALLED libgmock-dev python3-setuptools libfile-fcntllock-perl
                                     liblocale-gettext-perl)
