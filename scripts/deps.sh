#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libgsf-1-dev libzip-dev nlohmann-json3-dev rapidjson-dev libjemalloc-dev liburing-dev
          libfreexl-dev python3-xlrd
          qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core xvfb xauth xdotool
          dpkg-dev file desktop-file-utils shared-mime-info)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
