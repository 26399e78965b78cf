#!/usr/bin/env bash
# qx41058-cli diff of two maximal configurations that differ in one field, as a whole process,
# against a bare QCoreApplication process that only reads the same files. The two alternate:
# several hyperfine rounds, each measuring both, so a change in the machine's load hits both
# alike; the figure is the median of the rounds' ratios, of wall time and of processor time (user +
# system, steadier on a loaded machine). First the two folders as saved
# (ParGen.xml and MQTT_Set_Topic.xml), then compiled, where diff also decodes and compares the
# four images and the baseline reads them too.
# Usage: bench/core/diff/cli_diff.sh <build-dir> [rounds]
set -euo pipefail
bin="$(cd "${1:?usage: $0 <build-dir> [rounds]}" && pwd)/bin"
rounds="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/make_maximal_configuration" "$work/A"
cp -r "$work/A" "$work/B"
# One field: the last character of the MQTT client ID.
sed -i 's|\(<MQTT_Client_ID>[^<]*\).</MQTT_Client_ID>|\1Z</MQTT_Client_ID>|' "$work/B/ParGen.xml"
mkdir -p "$work/program"
diff_command="$bin/qx41058-cli diff $work/A $work/B --program-folder $work/program"

compare() {
  local label="$1" baseline="$2" command="${3:-$diff_command}" ratios=() cpu=()
  $command > "$work/diff.txt" || [ $? -eq 1 ]
  echo "-- $label: prints $(wc -l < "$work/diff.txt") lines: $(tr '\n' ' ' < "$work/diff.txt" | cut -c1-120)"
  for round in $(seq "$rounds"); do
    hyperfine --shell=none --warmup 5 --runs 60 -i --export-json "$work/result.json" \
      --command-name "baseline" "$baseline" --command-name "diff" "$command" > /dev/null 2>&1
    ratios+=("$(jq -r '.results[1].median / .results[0].median' "$work/result.json")")
    cpu+=("$(jq -r '(.results[1].user + .results[1].system) / (.results[0].user + .results[0].system)' "$work/result.json")")
    jq -r '"   round '"$round"': wall \(.results[0].median * 1e6 | round) us vs \(.results[1].median * 1e6 | round) us (medians), '\
'processor \((.results[0].user + .results[0].system) * 1e6 | round) us vs \((.results[1].user + .results[1].system) * 1e6 | round) us (means)"' "$work/result.json"
  done
  median() { sort -g | awk '{r[NR]=$1} END {printf "%.2f", r[int((NR+1)/2)]}'; }
  echo "ratio $label / baseline (median of $rounds rounds): wall $(printf '%s\n' "${ratios[@]}" | median), processor $(printf '%s\n' "${cpu[@]}" | median)"
}

# The floor every command stands on: the tool's start-up alone, which loads all its libraries.
compare "floor: qx41058-cli --version" "$bin/baseline_read_files $work/A $work/B" "$bin/qx41058-cli --version"
compare "sources only" "$bin/baseline_read_files $work/A $work/B"
"$bin/qx41058-cli" compile "$work/A" > /dev/null
"$bin/qx41058-cli" compile "$work/B" > /dev/null
compare "with the four images" "$bin/baseline_read_files --images $work/A $work/B"
