#!/bin/sh
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Runs COMMAND with the environment every Windows test gives Wine: the prefix
# PREFIX, no display, no debug output, and no Mono or Gecko (a console program
# needs neither, and installing them would ask for a download).
# Usage: wine-env.sh PREFIX COMMAND [ARG...]
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# Nor any preloaded library: libfaketime (preloaded by faketime, and by
# reprotest's time variation) keeps a 32-bit wineserver from detaching and
# wineboot from ending, and where it is built for the other architecture the
# loader says so on the program's standard error. What the tests check of a
# Windows program does not depend on the time.
unset DISPLAY LD_PRELOAD
exec "$@"
