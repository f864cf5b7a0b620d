#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metainfo and the MIME package with the desktop's own
# tools. A tool that is not installed is left out; with none of them the test counts as skipped.
# Usage: desktop_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
ran=0
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$src/dist/org.tavex.Tavex.desktop" 2>&1) || { echo "$out"; exit 1; }
  # Hints are advice (two main categories are wanted here); anything stronger fails.
  if echo "$out" | grep -v ': hint: ' | grep -q .; then echo "$out"; exit 1; fi
  ran=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$build/dist/org.tavex.Tavex.metainfo.xml"
  ran=1
elif command -v appstream-util >/dev/null; then
  appstream-util validate-relax --nonet "$build/dist/org.tavex.Tavex.metainfo.xml"
  ran=1
fi
if command -v update-mime-database >/dev/null; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/mime/packages"
  cp "$src/dist/org.tavex.Tavex.xml" "$scratch/mime/packages/"
  # The tool reports a broken package on stderr but still exits 0.
  err=$(XDG_DATA_HOME=$scratch update-mime-database "$scratch/mime" 2>&1 >/dev/null)
  [ -z "$err" ] || { echo "$err"; exit 1; }
  ran=1
  # How the desktop sees files: sheets whose first entry is the document are told from other ZIP
  # files by content alone; image bitmaps are written before the document, so for such sheets
  # (and any ZIP named *.xtv) the name decides.
  if command -v gio >/dev/null; then
    cp "$src/examples/Example.xtv" "$scratch/sheet-without-extension"
    echo "not a sheet" >"$scratch/readme.txt"
    (cd "$scratch" && cmake -E tar cf other.zip --format=zip readme.txt && cp other.zip other-without-extension &&
       cp other.zip other.xtv)
    echo '<?xml version="1.0"?><Axis/>' >"$scratch/axis.tva"
    echo '[MetricPreferences]' >"$scratch/prefs.tsh"
    fails=0
    while read -r file expected; do
      got=$(XDG_DATA_HOME=$scratch gio info -a standard::content-type "$scratch/$file" |
            sed -n 's/^ *standard::content-type: //p')
      [ "$got" = "$expected" ] || { echo "FAIL: $file is $got, not $expected"; fails=1; }
    done <<TABLE
sheet-without-extension application/x-tavex-sheet
other-without-extension application/zip
other.xtv application/x-tavex-sheet
axis.tva application/x-tavex-template
prefs.tsh application/x-tavex-preferences
TABLE
    [ "$fails" = 0 ] || exit 1
  fi
fi
[ "$ran" = 1 ] || exit 77
echo "desktop files ok"
