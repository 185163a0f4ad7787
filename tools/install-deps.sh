#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache make
  libsdl2-dev libepoxy-dev libstb-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libfftw3-dev liblua5.1-0-dev libtinyxml2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core fonts-inter
  xvfb xauth libgl1-mesa-dri xdotool imagemagick ffmpeg sox strace
  clang-format-14
)

# `install-deps.sh fuzz`: what the fuzz build needs on top (clang and its libFuzzer).
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES=(clang libclang-rt-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
