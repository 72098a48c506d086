#!/usr/bin/env bash
# Makes the PNG pictures of docs/images/ under a real X server (Xvfb): sheets
# of the example's symbols and footprints drawn by `quorhost render`, and
# the windows drawn by every build/bin/*_screens program (each writes its
# own PNGs into the folder it is given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build >/dev/null
out=docs/images
mkdir -p "$out"
system=examples/component-system
export QUORHOST_CONFIG_DIR="$(mktemp -d)"
trap 'rm -rf "$QUORHOST_CONFIG_DIR"' EXIT
render() { build/bin/quorhost render "$@"; }
if build/bin/quorhost render --help >/dev/null 2>&1; then
  render "$system/Schematic/Analog.SchLib" -o "$out/render-analog-symbols.png"
  render "$system/Footprint/ICs.PcbLib" -o "$out/render-ic-footprints.png"
  render "$system/Footprint/Discretes.PcbLib" -o "$out/render-discrete-footprints.png"
fi
for screens in build/bin/*_screens; do
  [ -x "$screens" ] || continue
  xvfb-run -a -s "-screen 0 1600x1000x24" "$screens" "$out"
done
ls "$out"
