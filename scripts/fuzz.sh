#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-10}
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}

# The drawing targets measure text; fontconfig keeps its caches until the process ends.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

shopt -s nullglob
targets=(tests/fuzz/*_fuzz.cpp)
[ ${#targets[@]} -eq 0 ] && exit 0

CC=clang-14 CXX=clang++-14 cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVEX_FUZZ=ON -DTAVEX_TESTS=OFF -DTAVEX_BENCH=OFF >/dev/null
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  cmake --build "$FUZZ_DIR" --target "$name" -j "$(nproc)"
  corpus="tests/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "fuzzing $name for ${SECONDS_EACH}s"
  "$FUZZ_DIR/tests/fuzz/$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=4096 -print_final_stats=0 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done
