#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch folder and runs both programs from there,
# with the run-time dependencies checked against what dpkg-shlibdeps computed.
# Skipped when the packaging tools are missing. Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null || fail "cpack"
deb=$(ls "$scratch"/pkg/tavex_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libzip4 libpugixml1v5 libc6; do
  echo "$depends" | grep -q "$lib" || fail "$lib not among the dependencies"
done
root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tavex usr/bin/tavex-cli usr/share/tavex/Language.cfg usr/share/tavex/examples/Example.xtv \
         usr/share/applications/org.tavex.Tavex.desktop usr/share/man/man1/tavex.1; do
  [ -e "$root/$f" ] || fail "$f not in the package"
done
# Every library the programs link directly must come from a package named in Depends.
for bin in "$root/usr/bin/tavex" "$root/usr/bin/tavex-cli"; do
  for soname in $(objdump -p "$bin" | awk '/NEEDED/{print $2}'); do
    case $soname in ld-linux*) continue ;; esac # the loader, from libc6
    lib=$(ldd "$bin" | awk -v n="$soname" '$1 == n {print $3}')
    [ -n "$lib" ] || fail "$soname of $bin not found"
    # Merged /usr: the package database may name the file under /lib or /usr/lib.
    real=$(readlink -f "$lib")
    pkg=$({ dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$pkg" ] || fail "$lib belongs to no package"
    echo "$depends" | grep -qw "$pkg" || fail "$soname comes from $pkg, which is not in Depends"
  done
done
"$root/usr/bin/tavex-cli" --version | grep -q "^tavex-cli [0-9]" || fail "tavex-cli --version"
(cd "$scratch" && "$root/usr/bin/tavex" -lang:de --help) | grep -q "Aufruf:" || fail "tavex data folder"
"$root/usr/bin/tavex-cli" export "$root/usr/share/tavex/examples/Example.xtv" -o "$scratch/example.pdf" ||
  fail "export"
head -c 5 "$scratch/example.pdf" | grep -q "%PDF-" || fail "not a PDF"
echo "package ok: $(basename "$deb")"
