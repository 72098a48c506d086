#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing; with
# --test also the real KiCad readers the tests check published files with.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libgsf-1-dev libzip-dev libdeflate-dev nlohmann-json3-dev rapidjson-dev libjemalloc-dev liburing-dev
          libfreexl-dev python3-xlrd
          qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core xvfb xauth xdotool
          dpkg-dev file desktop-file-utils shared-mime-info)
# KiCad's own library data (not the program, nor its large 3D models), for
# the KiCad example and its test.
data_packages=(kicad-symbols kicad-footprints)
# Real KiCad readers for the test of published KiCad libraries: KiCad 6's
# footprint plug-in (its Python module, /usr/bin/python3 -c 'import pcbnew';
# about 45 MB to fetch, 200 MB and its libraries installed) and npm, which
# fetches the symbol parser kicadts into the build tree. Only the tests
# need them, so the first build does not wait for them.
# A machine's own Node.js may bring npm already; Debian's npm would clash
# with it.
if [ "${1:-}" = --test ]; then
  data_packages+=(kicad)
  command -v npm >/dev/null || data_packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
missing_data=()
for p in "${data_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_data+=("$p")
done
if [ $((${#missing[@]} + ${#missing_data[@]})) -gt 0 ]; then
  echo "Installing: ${missing[*]} ${missing_data[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  [ ${#missing[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
  # Without their recommendations, which would bring KiCad itself.
  [ ${#missing_data[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing_data[@]}" >/dev/null
fi
