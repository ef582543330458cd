#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need (only those missing),
# then configures and builds into build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PKGS=(
  build-essential cmake pkg-config python3 clang-format
  qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n
  libgl-dev
  libwmf-dev libwmf-bin fonts-urw-base35 libemf2svg-dev libuemf-dev
  libvlc-dev vlc-plugin-base libvlc-bin
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xdg-utils fonts-liberation2
  ffmpeg dvdauthor imagemagick xvfb xauth xdotool wmctrl openbox x11-utils poppler-utils
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build="${VEDRAL_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${VEDRAL_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$(nproc)"
