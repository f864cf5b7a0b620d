#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run Tavex. Idempotent: does nothing when
# all packages are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkgconf
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libqscintilla2-qt6-dev
  libzip-dev zlib1g-dev libpugixml-dev libfast-float-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gettext fonts-dejavu-core fonts-liberation2
  qt6-image-formats-plugins
  xvfb xauth ghostscript openbox xdotool x11-utils
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
