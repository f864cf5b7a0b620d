#!/usr/bin/env bash
# Builds Tavex and runs every test headless. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"

# Short fuzz runs when clang is there; each target runs for a few seconds only.
if [ "${TAVEX_SKIP_FUZZ:-0}" != 1 ] && command -v clang++-14 >/dev/null; then
  ./scripts/fuzz.sh 10
fi
