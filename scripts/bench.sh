#!/usr/bin/env bash
# Builds a Release tree with the benchmarks and runs them all; figures go to stdout and to
# bench/results/latest.txt. Whole-process figures compare against a baseline process in the
# same run, because this machine's timing is noisy.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_SANITIZE=OFF -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=ON
cmake --build build-bench
mkdir -p bench/results
export QT_QPA_PLATFORM=offscreen
{
  for bench in build-bench/bin/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench"
  done
  for script in bench/*/*/*.sh; do
    [ -x "$script" ] || continue
    echo "== $script"
    "$script" build-bench
  done
} 2>&1 | tee bench/results/latest.txt
