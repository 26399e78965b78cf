#!/usr/bin/env bash
# Installs what building, running and testing the configurator needs, from Debian's packages.
set -euo pipefail
packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqt6xml6 libqt6network6 libqt6test6 qt6-qpa-plugins
  libbenchmark-dev hyperfine time jq
  libmosquitto-dev libssl-dev mosquitto mosquitto-clients openssl
  clang libclang-rt-14-dev llvm
  xvfb xauth imagemagick x11-utils xdotool iproute2 iputils-ping python3
  dpkg-dev file desktop-file-utils appstream
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
