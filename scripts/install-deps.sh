#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12 (run as root; a no-op when
# everything is there already).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config python3
  qtbase5-dev libqt5svg5-dev qttools5-dev-tools libxcb1-dev zlib1g-dev
  libboost-dev libboost-random-dev
  libgtest-dev libgmock-dev
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  # sudo resets the environment: the setting goes through env, on its side.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
