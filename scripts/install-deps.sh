#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when missing.
# Safe to run again: it only calls apt-get when something is absent.
# With list files as arguments (one package a line, '#' comments), installs those instead.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libimgui-dev libbullet-dev libenet-dev libflatbuffers-dev flatbuffers-compiler libsqlite3-dev
  nlohmann-json3-dev libicu-dev libglm-dev libspdlog-dev libfmt-dev libstb-dev
  libtinygltf-dev libhiredis-dev libsodium-dev redis-server
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libgl-dev locales
)
default_set=1
if [ $# -gt 0 ]; then
  default_set=0
  mapfile -t packages < <(sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Bullet is compiled with the game from its source when the source can be had.
if [ "$default_set" = 1 ]; then
  "$(dirname "$0")/fetch-bullet.sh"
fi
