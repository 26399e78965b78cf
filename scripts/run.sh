#!/usr/bin/env bash
# Installs everything needed, builds the configurator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_SANITIZE=OFF -DQX_BUILD_TESTS=OFF
cmake --build build
exec build/bin/qx41058 "$@"
