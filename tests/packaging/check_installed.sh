#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and starts the installed programs as the user
# running the test (root in CI): the configurator must make its working folders in the user's
# data folder, and nothing may appear beside the binaries or in the working folder.
# Usage: check_installed.sh <cmake> <build folder>
set -euo pipefail
cmake=$1 build=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
gui=
trap '[ -z "$gui" ] || kill -KILL "$gui" 2>/dev/null || true; rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
bin=$work/prefix/bin

mkdir -p "$work/home" "$work/runtime" "$work/cwd"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
data=$XDG_DATA_HOME/Velmora/QX41058
cd "$work/cwd"

"$bin/qx41058" >"$work/gui.log" 2>&1 &
gui=$!
# A sanitizer build on a busy machine starts in well under a second to a few seconds.
for ((tenth = 0; tenth < 200; tenth++)); do
  [ -d "$data/MASTER" ] && [ -d "$data/PROJECTS" ] && [ -d "$data/LANGUAGE" ] && break
  kill -0 "$gui" 2>/dev/null || { cat "$work/gui.log"; fail "the installed configurator ended before making its folders"; }
  sleep 0.1
done
kill -0 "$gui" 2>/dev/null || { cat "$work/gui.log"; fail "the installed configurator ended on its own"; }
kill -TERM "$gui"
wait "$gui" || true
gui=
for folder in MASTER PROJECTS LANGUAGE; do
  [ -d "$data/$folder" ] || { cat "$work/gui.log"; fail "no $folder in $data after 20 s"; }
done

"$bin/qx41058-cli" texts >"$work/texts" 2>"$work/cli.log" || { cat "$work/cli.log"; fail "qx41058-cli texts failed"; }
head -c 20 "$work/texts" | grep -q $'^\xEF\xBB\xBFSTR0 = \xC2\xB6Begin\xC2\xB6' || fail "qx41058-cli texts does not start with text 0: $(head -c 40 "$work/texts")"
lines=$(grep -c 'STR[0-9]* = ' "$work/texts" || true)
[ "$lines" -eq 5300 ] && tail -n 1 "$work/texts" | grep -q '^STR5299 = ' ||
  fail "qx41058-cli texts printed $lines texts, not 5300 ending with STR5299"

[ "$(ls -A "$bin")" = $'qx41058\nqx41058-cli' ] || fail "beside the installed programs: $(ls -A "$bin" | tr '\n' ' ')"
[ -z "$(ls -A "$work/cwd")" ] || fail "in the working folder: $(ls -A "$work/cwd" | tr '\n' ' ')"
echo "ok"
