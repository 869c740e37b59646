#!/bin/sh
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Readies the Wine prefix named by WINEPREFIX and keeps one Wine server running
# for the tests that follow, so that no test pays for Wine's start-up or sees
# what Wine's own services print while they start. That goes to LOG. WINE is
# the command that runs Wine, with any words before it (env VAR=VALUE). Most
# of a new prefix is copies of Wine's own files: each that is byte for byte
# one of those in the folders DIRS (with ":" between them) becomes a link to
# it, so that a prefix takes some megabytes, not a gigabyte.
# Usage: wine-prefix.sh WINESERVER LOG DIRS WINE...
set -eu
wineserver=$1 log=$2 dirs=$3
shift 3
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >"$log" 2>&1
"$@" wineboot --init </dev/null >>"$log" 2>&1
find "$WINEPREFIX/drive_c" -type f | while IFS= read -r file; do
  name=${file##*/}
  IFS=:
  for dir in $dirs; do
    if [ -f "$dir/$name" ] && cmp -s "$dir/$name" "$file"; then
      ln -sf "$dir/$name" "$file"
      break
    fi
  done
  unset IFS
done
