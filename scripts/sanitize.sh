#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer, UndefinedBehaviorSanitizer and pattern-filled locals
# (TAVEX_SANITIZE in CMakeLists.txt; Debug, its own build folder, no benchmarks) and runs every test
# headless. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

SAN_DIR=${SAN_DIR:-build-asan}
export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

# A report aborts the test (non-zero exit); leaks count as reports too.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVEX_SANITIZE=ON -DTAVEX_BENCH=OFF
cmake --build "$SAN_DIR" -j "$(nproc)"
ctest --test-dir "$SAN_DIR" --output-on-failure -j "$(nproc)" -E '^app_keyboard_test$'
# The keyboard test runs the program on a real X display. There, at start-up, the system's X keymap
# library calls strndup on a server reply field that is not NUL-terminated; strict string checks take
# the whole bound for the read and abort inside that library. Only that check is left out, for this
# one test; everything of ours stays checked.
ASAN_OPTIONS=${ASAN_OPTIONS/strict_string_checks=1:/} \
  ctest --test-dir "$SAN_DIR" --output-on-failure -R '^app_keyboard_test$'
