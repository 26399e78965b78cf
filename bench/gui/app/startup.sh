#!/usr/bin/env bash
# Start-up of the configurator against a bare Qt Widgets window, in one run: wall time (hyperfine),
# instructions (callgrind: repeatable on a busy machine) and peak memory, each as a
# ratio to the baselines (an empty bare window, and one showing a line of text).
#
# The figure that counts is taken as the user meets the program: 300 ms after the window system
# has shown (mapped) the window and it has painted, by when the configurator has built its other
# windows; the baselines run the same 300 ms. Its wall time is given with the 300 ms taken out,
# which leaves the time to the shown, painted window. Two more figures follow: up to the first paint request, and
# until every window is built with no wait.
# Usage: startup.sh [build folder]. QT_QPA_PLATFORM picks the window system (offscreen by default).
set -euo pipefail
build=${1:-build-bench}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
settle=300
bare="$build/bin/bench_startup_bare"
conf="$build/bin/bench_startup_configurator $folder"
commands=(
  "$bare --settle-ms=$settle" "$bare --with-text --settle-ms=$settle" "$conf --settle-ms=$settle"
  "$bare" "$bare --with-text" "$conf" "$conf --all-windows"
)
names=(settled-bare settled-text settled-conf bare text conf full)
args=()
for index in "${!commands[@]}"; do args+=(-n "${names[$index]}" "${commands[$index]}"); done
hyperfine --warmup 3 --runs 40 --export-json "$folder/startup.json" "${args[@]}" >/dev/null
# Peak memory: the median of five runs of each.
peak() {
  for _ in 1 2 3 4 5; do $1 2>&1 >/dev/null | awk '/peak_rss_kib/ {print $2}'; done | sort -n | sed -n 3p
}
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null $1 2>&1 | awk '/refs:/ {gsub(",", "", $4); print $4}'
}
peaks=""; counts=""
for command in "${commands[@]}"; do
  peaks="$peaks $(peak "$command")"
  counts="$counts $(instructions "$command")"
done
if $conf --settle-ms=$settle 2>&1 >/dev/null | grep -q windows_built_late; then
  echo "warning: the configurator had not built its other windows $settle ms after its window was shown"
fi
python3 - "$folder/startup.json" "$peaks" "$counts" "$settle" "${names[@]}" <<'PY'
import json, sys
names = sys.argv[5:]
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ms = dict(zip(names, (runs[n]["median"] * 1000 for n in names)))
# Processor time (user + system, mean of the runs) suffers less than wall time from a busy machine.
cpu = dict(zip(names, ((runs[n]["user"] + runs[n]["system"]) * 1000 for n in names)))
peak = dict(zip(names, (int(x) for x in sys.argv[2].split())))
ins = dict(zip(names, (int(x) for x in sys.argv[3].split())))
settle = int(sys.argv[4])
def line(label, values, unit, k, b, t, scale=1.0, fmt="{:.1f}"):
    v = [values[n] * scale for n in (k, b, t)]
    print(f"  {label:<17}: {fmt.format(v[0])} {unit} vs {fmt.format(v[1])} / {fmt.format(v[2])} {unit}"
          f" -> ratio {v[0] / v[1]:.2f} / {v[0] / v[2]:.2f}")
print(f"start-up (baselines: empty bare window / bare window with one label; goal: ratio <= 1.2)")
print(f" {settle} ms after the window is shown and painted, the other windows built:")
mapped = {n: ms[n] - settle for n in names if n.startswith("settled")}
line("wall time to shown", mapped, "ms", "settled-conf", "settled-bare", "settled-text")
line(f"wall time, +{settle} ms", ms, "ms", "settled-conf", "settled-bare", "settled-text")
line("processor time", cpu, "ms", "settled-conf", "settled-bare", "settled-text")
line("instructions", ins, "M", "settled-conf", "settled-bare", "settled-text", 1e-6)
line("peak memory", peak, "KiB", "settled-conf", "settled-bare", "settled-text", fmt="{:.0f}")
for label, k in (("to the first paint request", "conf"), ("until every window is built", "full")):
    print(f" {label}:")
    line("wall time median", ms, "ms", k, "bare", "text")
    line("processor time", cpu, "ms", k, "bare", "text")
    line("instructions", ins, "M", k, "bare", "text", 1e-6)
    line("peak memory", peak, "KiB", k, "bare", "text", fmt="{:.0f}")
PY
