#!/usr/bin/env bash
# Runs one harness over its seeds and the corpus it grew so far, adding what it finds new to the
# corpus. QX_FUZZ_SECONDS limits the time (default 5), QX_FUZZ_RUNS the executions (then no
# time limit); further arguments go to libFuzzer. A finding fails the run and is kept, with the
# input that shows it, in <corpus>/../findings.
# Usage: fuzz/run_harness.sh <bin-dir> <harness> <max-len> <dictionary or -> <seeds-dir> <corpus-dir> [libFuzzer options]
set -euo pipefail
bin="$1" harness="$2" max_len="$3" dict="$4" seeds="$5/$2" corpus="$6/$2"
shift 6
findings="$(dirname "$corpus")/../findings"
mkdir -p "$corpus" "$findings" "$seeds"
options=(-max_len="$max_len" -timeout=60 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings/$harness-")
[ "$dict" = - ] || options+=(-dict="$dict")
if [ -n "${QX_FUZZ_RUNS:-}" ]; then
  options+=(-runs="$QX_FUZZ_RUNS")
else
  options+=(-max_total_time="${QX_FUZZ_SECONDS:-5}")
fi
# AddressSanitizer keeps the stack of every allocation for its reports, in a store that never
# shrinks: with thirty frames it grew by about 3 KB per execution of the compile and stopped a
# million-execution run at the memory limit. Four frames keep the reports' allocation sites and
# the store small; run a finding again with ASAN_OPTIONS=malloc_context_size=30 for whole stacks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=4}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec "$bin/$harness" "${options[@]}" "$@" "$corpus" "$seeds"
