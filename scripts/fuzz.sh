#!/usr/bin/env bash
# A long fuzzing campaign: every harness in turn (one process at a time - the machine is
# shared), QX_FUZZ_RUNS executions each (default one million), over its seeds and the corpus
# grown by earlier runs. Writes the executions, executions per second and edges covered ("cov:"
# of libFuzzer) of each harness to bench/results/fuzz.txt; a finding stops with its input in
# build-fuzz/fuzz/findings. Options after the script's name go to libFuzzer. QX_FUZZ_HARNESSES
# (names separated by blanks) limits the campaign to those harnesses, to finish one that stopped;
# QX_FUZZ_RESULT names another file for the figures, so that two campaigns can run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_FUZZ=ON -DQX_BUILD_TESTS=OFF
cmake --build build-fuzz --target fuzz
runs="${QX_FUZZ_RUNS:-1000000}"
mkdir -p bench/results build-fuzz/fuzz/logs
result="${QX_FUZZ_RESULT:-bench/results/fuzz.txt}"
{
  echo "== fuzzing campaign of $(git rev-parse --short HEAD), $(date -u +%FT%TZ), $(nproc) cores"
  echo "   scripts/fuzz.sh: $runs executions per harness, one harness at a time"
  printf '%-22s %12s %10s %8s  %s\n' harness executions execs/s edges finding
} > "$result.tmp"
found=0
while read -r harness max_len dict; do
  if [ -n "${QX_FUZZ_HARNESSES:-}" ] && [[ " $QX_FUZZ_HARNESSES " != *" $harness "* ]]; then
    continue
  fi
  log="build-fuzz/fuzz/logs/$harness.log"
  echo "-- $harness ($runs executions)"
  status=0
  QX_FUZZ_RUNS="$runs" fuzz/run_harness.sh build-fuzz/bin "$harness" "$max_len" "$dict" \
    build-fuzz/fuzz/seeds build-fuzz/fuzz/corpus "$@" > "$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  finding=none
  if [ "$status" -ne 0 ]; then
    finding="exit $status, see $log"
    found=1
  fi
  printf '%-22s %12s %10s %8s  %s\n' "$harness" "${executions:-?}" "${rate:-?}" "${edges:-?}" "$finding" | tee -a "$result.tmp"
done < build-fuzz/fuzz/harnesses.txt
mv "$result.tmp" "$result"
cat "$result"
exit "$found"
