#!/usr/bin/env bash
# Makes a portable folder from a build: the programs and their data side by side in one folder, which
# the programs recognise by the "Language.cfg" beside them. Usage: scripts/make-portable.sh BUILD DEST
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR DEST_DIR" >&2; exit 2; }
build=$1
dest=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null
mkdir -p "$dest"
cp -a "$stage"/bin/. "$dest"/
cp -a "$stage"/share/tavex/. "$dest"/
