#!/usr/bin/env bash
# Builds Tavex (Release) and starts the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVEX_TESTS=OFF -DTAVEX_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
# Without arguments the program opens the bundled example sheet.
if [ $# -eq 0 ] && [ -f examples/Example.xtv ]; then
  set -- "$PWD/examples/Example.xtv"
fi
exec ./build-release/src/app/tavex "$@"
