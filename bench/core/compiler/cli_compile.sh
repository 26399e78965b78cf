#!/usr/bin/env bash
# qx41058-cli compile of the maximal configuration as a whole process, against a bare
# QCoreApplication process that only reads the same two files, in one hyperfine run each:
# first in a temporary folder on disk, as a user runs it, then - where /dev/shm is there - on
# tmpfs, where the images' sync to disk costs nothing, which leaves the compile's own cost.
# Usage: bench/core/compiler/cli_compile.sh <build-dir>
set -euo pipefail
bin="$(cd "${1:?usage: $0 <build-dir>}" && pwd)/bin"
cleanup=()
trap 'rm -rf "${cleanup[@]}"' EXIT

compare() {
  local where="$1" work
  work="$(mktemp -d -p "$where")"
  cleanup+=("$work")
  "$bin/make_maximal_configuration" "$work/maximal"
  echo "-- configuration in $where: $(du -b "$work/maximal/ParGen.xml" "$work/maximal/MQTT_Set_Topic.xml" | awk '{s+=$1} END {print s}') bytes of XML"
  hyperfine --shell=none --warmup 20 --min-runs 200 --export-json "$work/result.json" \
    --command-name "baseline: read the two files" "$bin/baseline_read_files $work/maximal" \
    --command-name "qx41058-cli compile" "$bin/qx41058-cli compile $work/maximal"
  jq -r '"ratio compile/baseline in '"$where"' (mean): \(.results[1].mean / .results[0].mean * 100 | round / 100)  '\
'(baseline \(.results[0].mean * 1e6 | round) us, compile \(.results[1].mean * 1e6 | round) us; '\
'median \(.results[0].median * 1e6 | round) us vs \(.results[1].median * 1e6 | round) us)"' "$work/result.json"
}

compare "${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  compare /dev/shm
fi
