#!/usr/bin/env bash
# Shoots the windows and dialogs the manuals show, from the program itself, into data/help/images.
# Run it after the windows changed and commit the pictures. Usage: scripts/make-screenshots.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$PWD/data/help/images
mkdir -p "$out"
cmake --build "$build" --target app_mainwindow_test app_axisdialog_test app_functiondialog_test \
  app_itemdialogs_test
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TAVEX_SHOTS=$out
"$build/tests/app_mainwindow_test" --gtest_filter='*ManualsDescribeEveryCommandAndDialog*' >/dev/null
for t in axisdialog functiondialog itemdialogs; do
  "$build/tests/app_${t}_test" >/dev/null
done
ls "$out"
