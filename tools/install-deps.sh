#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Runs apt only when something is missing; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgdiplus libxml2-dev libcurl4-gnutls-dev zlib1g-dev
  libsdl2-dev libsdl2-image-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libmediainfo-dev ffmpeg
  libnautilus-extension-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdg-utils fonts-dejavu-core locales
  libxcb1-dev openbox xdotool
  librsvg2-dev librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
