#!/usr/bin/env bash
# Start-up of the configurator to its painted main window against a bare Qt Widgets window,
# in one run: wall time (hyperfine, interleaved), instructions (callgrind: repeatable on a busy
# machine) and peak memory, each as a ratio to the baselines.
set -euo pipefail
build=${1:-build-bench}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bare="$build/bin/bench_startup_bare"
text="$build/bin/bench_startup_bare --with-text"
conf="$build/bin/bench_startup_configurator $folder"
full="$build/bin/bench_startup_configurator $folder --all-windows"
hyperfine --warmup 3 --runs 40 --export-json "$folder/startup.json" -n bare "$bare" -n text "$text" -n configurator "$conf" -n full "$full" >/dev/null
peak() { $1 2>&1 >/dev/null | awk '/peak_rss_kib/ {print $2}'; }
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null $1 2>&1 | awk '/refs:/ {gsub(",", "", $4); print $4}'
}
python3 - "$folder/startup.json" "$(peak "$bare") $(peak "$text") $(peak "$conf") $(peak "$full")" \
  "$(instructions "$bare") $(instructions "$text") $(instructions "$conf") $(instructions "$full")" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak = [int(x) for x in sys.argv[2].split()]
ins = [int(x) for x in sys.argv[3].split()]
ms = [runs[n]["median"] * 1000 for n in ("bare", "text", "configurator", "full")]
print("start-up (baselines: empty bare window / bare window with one label; target ratio <= 1.2)")
for label, k in (("to the painted main window", 2), ("until every window is built", 3)):
    print(f" {label}:")
    print(f"  wall time median : {ms[k]:.1f} ms vs {ms[0]:.1f} / {ms[1]:.1f} ms -> ratio {ms[k]/ms[0]:.2f} / {ms[k]/ms[1]:.2f}")
    print(f"  instructions     : {ins[k]/1e6:.1f} M vs {ins[0]/1e6:.1f} / {ins[1]/1e6:.1f} M -> ratio {ins[k]/ins[0]:.2f} / {ins[k]/ins[1]:.2f}")
    print(f"  peak memory      : {peak[k]} KiB vs {peak[0]} / {peak[1]} KiB -> ratio {peak[k]/peak[0]:.2f} / {peak[k]/peak[1]:.2f}")
PY
