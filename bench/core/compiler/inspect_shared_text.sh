#!/usr/bin/env bash
# qx41058-cli inspect of a block whose subscribe rules all lead into one long text (1 MiB, with
# 256 and 512 KiB beside it to show how it grows), against inspect of the bank2.bin compiled
# from the maximal configuration, in the same run: peak memory (/usr/bin/time -v) and output
# size of each, as text and as JSON, then the time of the 1 MiB block and the maximal one
# (hyperfine).
# Usage: bench/core/compiler/inspect_shared_text.sh <build-dir>
set -euo pipefail
bin="$(cd "${1:?usage: $0 <build-dir>}" && pwd)/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/make_maximal_configuration" "$work/maximal"
"$bin/qx41058-cli" compile "$work/maximal" > /dev/null
cp "$work/maximal/bin/bank2.bin" "$work/maximal.bin"
for kib in 256 512 1024; do
  "$bin/make_shared_text_image" $((kib * 1024)) "$work/shared-$kib.bin"
done

printf '%-28s %9s %12s %10s %12s\n' image bytes "peak RSS kB" "seconds" "output bytes"
for image in maximal shared-256 shared-512 shared-1024; do
  for format in text json; do
    flag=()
    [ "$format" = json ] && flag=(--json)
    /usr/bin/time -v -o "$work/time" "$bin/qx41058-cli" inspect "${flag[@]}" "$work/$image.bin" > "$work/out"
    printf '%-28s %9s %12s %10s %12s\n' "$image.bin ($format)" "$(stat -c %s "$work/$image.bin")" \
      "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")" \
      "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")" "$(stat -c %s "$work/out")"
  done
done
hyperfine --shell=none --warmup 2 --min-runs 10 --export-json "$work/result.json" \
  --command-name "inspect maximal bank2.bin" "$bin/qx41058-cli inspect $work/maximal.bin" \
  --command-name "inspect 1 MiB shared-text bank2.bin" "$bin/qx41058-cli inspect $work/shared-1024.bin" \
  --command-name "inspect --json maximal bank2.bin" "$bin/qx41058-cli inspect --json $work/maximal.bin" \
  --command-name "inspect --json 1 MiB shared-text bank2.bin" "$bin/qx41058-cli inspect --json $work/shared-1024.bin" > /dev/null
jq -r '.results[] | "\(.command): mean \(.mean * 10000 | round / 10) ms, median \(.median * 10000 | round / 10) ms"' "$work/result.json"
jq -r '"ratio 1 MiB shared-text / maximal (mean): text \(.results[1].mean / .results[0].mean * 100 | round / 100), JSON \(.results[3].mean / .results[2].mean * 100 | round / 100)"' "$work/result.json"
