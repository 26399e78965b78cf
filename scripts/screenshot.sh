#!/usr/bin/env bash
# Takes a picture of the real main window under Xvfb for the README: a fresh program folder with
# one configuration, so the window shows the state a user works in.
# Usage: scripts/screenshot.sh <path/to/qx41058> <output.png>
set -euo pipefail
program=$(realpath "$1")
output=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program" "$work/qx41058"
mkdir -p "$work/PROJECTS/Boiler room/bin"
printf '<Conf_Settings><lastproj><projectname>Boiler room</projectname></lastproj></Conf_Settings>' > "$work/Tessaro.xml"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x600x24 >/dev/null 2>&1 &
sleep 1
DISPLAY=$display ASAN_OPTIONS=detect_leaks=0 "$work/qx41058" >/dev/null 2>&1 &
for _ in $(seq 50); do
  geometry=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep 'Velmora - Configurator' | head -1 || true)
  [ -n "$geometry" ] && break
  sleep 0.2
done
sleep 1
id=$(echo "$geometry" | awk '{print $1}')
DISPLAY=$display import -window "$id" "$output"
echo "wrote $output"
