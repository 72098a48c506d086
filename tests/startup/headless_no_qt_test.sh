#!/usr/bin/env bash
# Which libraries quorhost loads, as the dynamic loader reports them.
# usage: headless_no_qt_test.sh QUORHOST PLUGIN SOURCE-DIR
set -euo pipefail
quorhost=$1 plugin=$2 source=$3
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export TMPDIR=$work/tmp QUORHOST_CONFIG_DIR=$work/config
mkdir -p "$TMPDIR"

for file in "$quorhost" "$plugin"; do
  ! readelf -d "$file" | grep NEEDED | grep -q Qt || fail "$file needs Qt: $(readelf -d "$file" | grep Qt)"
done

# Runs quorhost with the loader's file log in $work/ld.NAME.PID.
loaded() {
  local name=$1
  shift
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld.$name" "$quorhost" "$@" >/dev/null 2>&1 || fail "quorhost $*: status $?"
  cat "$work/ld.$name".*
}

system=$source/examples/component-system
workbook="$system/Component Record/ICs Component Record.xls"
! loaded help --help | grep -q Qt6 || fail "--help loads Qt"
! loaded records records "$workbook" | grep -q Qt6 || fail "records loads Qt"
! loaded publish -q publish "$workbook" --component-system "$system" --target "$work/published" | grep -q Qt6 ||
  fail "publish loads Qt"
# What draws loads Qt through the desktop library, beside quorhost.
loaded render render "$system/Footprint/ICs.PcbLib" -o "$work/ics.png" | grep -q 'libQt6Core.*needed by .*/libquorhost_desktop.so' ||
  fail "render does not load Qt from the desktop library"
echo "headless verbs load no Qt; render loads it from the desktop library"
