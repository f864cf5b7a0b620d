#!/usr/bin/env bash
# Builds Tavex (Release) and starts the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVEX_TESTS=OFF -DTAVEX_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
exec ./build-release/src/app/tavex "$@"
