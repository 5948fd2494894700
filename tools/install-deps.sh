#!/usr/bin/env bash
# Installs whatever Debian packages the game, its tests, its benchmarks and
# its content generators need and this machine lacks. Safe to run again: it only installs what is
# missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config lld
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libglew-dev libglm-dev rapidjson-dev libtinyobjloader-dev libimgui-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libgl-dev libegl-dev
  xvfb xauth xdotool
  xfonts-base
  vorbis-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
