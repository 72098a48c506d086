#!/usr/bin/env bash
# Imports the KiCad libraries the example's workbooks name into a component
# system and publishes the workbooks against it.
# usage: publish-kicad-example.sh QUORHOST WORK-FOLDER
# WORK-FOLDER receives component-system/ and published/.
set -euo pipefail
quorhost=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
symbols=${KICAD6_SYMBOL_DIR:-/usr/share/kicad/symbols}
footprints=${KICAD6_FOOTPRINT_DIR:-/usr/share/kicad/footprints}
system="$work/component-system"
mkdir -p "$system/SIM Model" "$system/PCB3D"
sources=()
for library in Device Amplifier_Operational Timer Regulator_Linear MCU_Microchip_ATmega Connector_Generic; do
  sources+=("$symbols/$library.kicad_sym")
done
for library in Resistor_SMD Capacitor_SMD LED_SMD Diode_SMD Package_TO_SOT_SMD Package_SO Package_DIP \
               Package_QFP Connector_PinHeader_2.54mm; do
  sources+=("$footprints/$library.pretty")
done
"$quorhost" import-kicad "${sources[@]}" --component-system "$system"
# Exit status 1: the mistakes workbook is refused, as it should be.
status=0
"$quorhost" publish "$here/Component Record" --component-system "$system" --target "$work/published" --kicad || status=$?
[ "$status" -le 1 ] || exit "$status"
echo "Open $work/published/ (Error Log.txt names the planted mistakes)"
