#!/usr/bin/env bash
# Installs the build into a scratch prefix and into a portable folder, and runs both programs from
# there: each must find its data folder from its own location, not from the build tree.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the programs of one layout: BIN holds tavex and tavex-cli, DATA the data folder.
check_layout() {
  local bin=$1 data=$2 out=$scratch/out-$3
  mkdir -p "$out"
  for f in tavex tavex-cli; do [ -x "$bin/$f" ] || fail "$bin/$f missing"; done
  for f in Language.cfg DateFormats.cfg changelog-e.txt locale/de/LC_MESSAGES/tavex.mo \
           locale/de/LC_MESSAGES/Language.cfg help/tv-help-en.html help/tv-help-de.html \
           examples/Example.xtv examples/sine.csv; do
    [ -s "$data/$f" ] || fail "$data/$f missing"
  done
  "$bin/tavex-cli" --version | grep -q "^tavex-cli [0-9]" || fail "$3: tavex-cli --version"
  # The German catalogue is found only through the data folder beside or above the program.
  (cd "$scratch" && "$bin/tavex" -lang:de --help) | grep -q "Aufruf:" || fail "$3: no German catalogue"
  for ext in png eps pdf svg; do
    (cd "$scratch" && "$bin/tavex-cli" export "$data/examples/Example.xtv" -o "$out/example.$ext") ||
      fail "$3: export to $ext"
  done
  head -c 8 "$out/example.png" | grep -q "PNG" || fail "$3: not a PNG"
  head -c 11 "$out/example.eps" | grep -q "%!PS-Adobe-" || fail "$3: not an EPS file"
}

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
check_layout "$scratch/usr/bin" "$scratch/usr/share/tavex" prefix
share=$scratch/usr/share
for f in applications/org.tavex.Tavex.desktop mime/packages/org.tavex.Tavex.xml \
         metainfo/org.tavex.Tavex.metainfo.xml man/man1/tavex.1 man/man1/tavex-cli.1 \
         icons/hicolor/scalable/apps/org.tavex.Tavex.svg \
         icons/hicolor/scalable/mimetypes/application-x-tavex-sheet.svg; do
  [ -s "$share/$f" ] || fail "$share/$f missing"
done
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/org.tavex.Tavex mimetypes/application-x-tavex-sheet; do
    png=$share/icons/hicolor/${size}x${size}/$icon.png
    [ -s "$png" ] || fail "$png missing"
    # Bytes 16..23 of a PNG are its width and height.
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
      fail "$png is not ${size}x${size}"
  done
done

# The installed tree moved elsewhere still works: nothing absolute is compiled in.
mv "$scratch/usr" "$scratch/moved"
check_layout "$scratch/moved/bin" "$scratch/moved/share/tavex" moved

"$src/scripts/make-portable.sh" "$build" "$scratch/portable"
check_layout "$scratch/portable" "$scratch/portable" portable
echo "install layouts ok"
