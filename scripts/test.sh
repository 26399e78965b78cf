#!/usr/bin/env bash
# Installs everything needed, builds with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test without a display, then every fuzzing harness for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_BUILD_TESTS=ON
cmake --build build-tests
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-tests --output-on-failure --timeout 600 "$@"
# Every fuzzing harness a few seconds over its corpus, in a clang tree of its own (scripts/fuzz.sh
# runs the long campaign).
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_FUZZ=ON -DQX_BUILD_TESTS=OFF
cmake --build build-fuzz --target fuzz
ctest --test-dir build-fuzz --output-on-failure -j2
