#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Start-up cost of intro: the installed (default, statically linked) build,
# the same program linked dynamically, and /bin/true as the floor of any
# process, all measured in one run on this machine. Prints a table; judges
# nothing.
#
# Usage: bench/startup.sh [RUNS]   (RUNS: timed runs per program, at least 30)
#
# Needs valgrind, strace, hyperfine and GNU time (Debian: valgrind strace
# hyperfine time).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-100}
if ((runs < 30)); then
  echo "bench/startup.sh: RUNS must be at least 30" >&2
  exit 2
fi
for tool in valgrind strace hyperfine /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench/startup.sh: $tool not found (Debian: apt-get install valgrind strace hyperfine time)" >&2
    exit 1
  fi
done

work=build/bench
mkdir -p "$work"
log="$work/build.log"
{
  cmake -S . -B "$work/static" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  cmake --build "$work/static" --target intro
  cmake --install "$work/static" --prefix "$work/prefix"
  cmake -S . -B "$work/dynamic" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DINTRO_STATIC=OFF
  cmake --build "$work/dynamic" --target intro
} >"$log" 2>&1 || {
  echo "bench/startup.sh: build failed, see $log" >&2
  exit 1
}

installed="$work/prefix/bin/intro"
dynamic="$work/dynamic/intro"
floor=/bin/true
programs=("$installed" "$dynamic" "$floor")
names=("intro (installed, static)" "intro (dynamic)" "/bin/true")

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# Peak resident set in KiB: the median of 9 runs.
peak_memory() {
  for _ in 1 2 3 4 5 6 7 8 9; do
    /usr/bin/time -f %M "$1" 2>&1 >/dev/null
  done | sort -n | sed -n 5p
}

writes() {
  strace -qq -e trace=write -o "$work/strace.out" "$1" >/dev/null
  grep -c '^write(' "$work/strace.out" || true
}

# Median wall time in milliseconds, all three timed side by side.
hyperfine -N --warmup 10 --runs "$runs" --style none --export-csv "$work/wall.csv" "${programs[@]}" >/dev/null 2>&1
mapfile -t medians < <(tail -n +2 "$work/wall.csv" | cut -d, -f4 | awk '{ printf "%.3f\n", $1 * 1000 }')

declare -a ins mem wr
for i in "${!programs[@]}"; do
  ins[i]=$(instructions "${programs[i]}")
  mem[i]=$(peak_memory "${programs[i]}")
  wr[i]=$(writes "${programs[i]}")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Start-up of intro on $(uname -m), $(nproc) cores, $(date -u +%Y-%m-%d); median wall time of $runs runs"
echo
echo "| program | instructions | x true | peak RSS KiB | x true | median wall ms | x true | writes |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!programs[@]}"; do
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "${names[i]}" \
    "${ins[i]}" "$(ratio "${ins[i]}" "${ins[2]}")" \
    "${mem[i]}" "$(ratio "${mem[i]}" "${mem[2]}")" \
    "${medians[i]}" "$(ratio "${medians[i]}" "${medians[2]}")" \
    "${wr[i]}"
done
echo
echo "Goals for the installed build, as ratios to /bin/true: instructions <= 0.75, peak RSS <= 1.6," \
  "median wall time <= 1.0; exactly 5 writes."
