#!/bin/sh
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Readies the Wine prefix named by WINEPREFIX and keeps one Wine server running
# for the tests that follow, so that no test pays for Wine's start-up or sees
# what Wine's own services print while they start. That goes to LOG.
# Usage: wine-prefix.sh WINE WINESERVER LOG
set -eu
wine=$1 wineserver=$2 log=$3
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >"$log" 2>&1
"$wine" wineboot --init </dev/null >>"$log" 2>&1
