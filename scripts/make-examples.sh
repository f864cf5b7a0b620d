#!/usr/bin/env bash
# Regenerates the example sheets: examples/make_examples.py writes the XML sources, tavex-cli turns
# them into .xtv sheets. Run after a change of the generator; the results are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target tavex-cli >/dev/null
python3 examples/make_examples.py
for src in examples/src/*.xml; do
  name=$(basename "$src" .xml)
  "$BUILD_DIR/src/cli/tavex-cli" convert "$src" -o "examples/$name.xtv"
done
