#!/bin/sh
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Readies the Wine prefix named by WINEPREFIX and keeps one Wine server running
# for the tests that follow, so that no test pays for Wine's start-up or sees
# what Wine's own services print while they start. That goes to LOG. WINE is
# the command that runs Wine, with any words before it (env VAR=VALUE).
# Usage: wine-prefix.sh WINESERVER LOG WINE...
set -eu
wineserver=$1 log=$2
shift 2
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >"$log" 2>&1
"$@" wineboot --init </dev/null >>"$log" 2>&1
