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
unset DISPLAY
exec "$@"
