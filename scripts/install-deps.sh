#!/usr/bin/env bash
# Installs, from Debian packages only, what the build, the tests, the fuzz targets
# (clang with libFuzzer) and the player need.
# Idempotent: packages already present are left alone; runs as root (or via sudo).
set -euo pipefail

PACKAGES=(
  g++ cmake make ninja-build pkg-config ccache
  libgtest-dev libgmock-dev googletest
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libvorbis-dev
  libfluidsynth-dev fluid-soundfont-gm
  libboost-dev
  libpixman-1-dev
  fonts-ipafont-gothic fonts-dejavu-core
  xvfb xauth xdotool twm
  clang libclang-rt-14-dev
  universal-ctags
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
