#!/usr/bin/env bash
# Builds quorhost, the plug-in and the libraries that draw (not the tests or
# benchmarks: scripts/test.sh builds those) and publishes the bundled example
# component system into ./published: the PCB workbooks of "Component Record/"
# there, the FPGA workbook of "Component Record/FPGA/" into ./published/FPGA
# (every run replaces the two logs of its own target).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build --target quorhost --target quorlibmaker --target quorlibmaker_forms \
  --target quorhost_desktop
system=examples/component-system
records="$system/Component Record"
status=0
# On a terminal the run shows its messages with one live progress line.
quiet=()
[ -t 2 ] || quiet=(--quiet)
publish() {
  local s=0
  build/bin/quorhost "${quiet[@]}" publish "$@" --component-system "$system" || s=$?
  if [ "$s" -gt "$status" ]; then status=$s; fi
}
publish "$records/" --target published
publish "$records/FPGA/" --fpga --target published/FPGA
# 1 means an error log was written: the example keeps its broken rows on purpose.
if [ "$status" -gt 1 ]; then
  echo "publish-example: quorhost failed (exit $status)" >&2
  exit "$status"
fi
out="$(pwd)/published"
cat <<MSG

The example is published in $out/:
  one folder per manufacturer, e.g. TI/ with TI AMP OPAMP.IntLib ... and
  PCB/Source/<package>/ holding each package's .LibPkg, .SchLib, Pcb/, Pcb3D/, Sim/
  FPGA/LAT/Lattice iCE40.IntLib       the FPGA workbook's integrated library

Open:
  $out/Success Log.txt        the workbooks that were published
  $out/Error Log.txt          the obsolete-parts workbook's broken rows and their diagnostics
  $out/FPGA/Success Log.txt   the FPGA run
  $out/*.log                  each workbook's message log (CSV)
Inspect an integrated library with:  build/bin/quorhost show "$out/TI/TI AMP OPAMP.IntLib"
MSG
find "$out" -name '*.IntLib' | sort | sed "s|^$out/|  |"
