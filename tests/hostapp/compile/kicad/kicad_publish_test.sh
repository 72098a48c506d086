#!/usr/bin/env bash
# Publishes the bundled example with --kicad twice and checks the KiCad
# libraries with real KiCad readers: KiCad 6's own footprint plug-in (Debian
# "kicad", through /usr/bin/python3) and the npm parser kicadts for symbols.
# The two runs must give byte-identical KiCad files. Skipped (77) only when
# a reader cannot be had.
# With "kicad-example" as third argument: the KiCad example instead, imported
# from the installed KiCad libraries, so that every published footprint is
# compared item by item with the KiCad file it came from (the round trip).
# usage: kicad_publish_test.sh BUILD_DIR SOURCE_DIR [kicad-example]
set -euo pipefail
build="$1"
source="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if ! /usr/bin/python3 -c 'import pcbnew' 2>/dev/null; then
  echo "SKIP: KiCad's Python module is not installed (Debian package kicad; scripts/deps.sh --test installs it)"
  exit 77
fi
modules="$build/kicad-npm/node_modules"
if [ ! -f "$modules/kicadts/dist/index.js" ]; then
  if ! command -v npm >/dev/null || ! npm install --prefix "$build/kicad-npm" --no-audit --no-fund --silent kicadts@0.0.58 >/dev/null 2>&1; then
    echo "SKIP: the npm package kicadts cannot be installed (npm missing or offline)"
    exit 77
  fi
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" QUORHOST_CONFIG_DIR="$work/config"
if [ "${3:-}" = kicad-example ]; then
  if [ ! -d /usr/share/kicad/footprints ] || [ ! -d /usr/share/kicad/symbols ]; then
    echo "SKIP: KiCad's libraries are not installed (Debian kicad-symbols, kicad-footprints)"
    exit 77
  fi
  bash "$source/examples/kicad/publish-kicad-example.sh" "$build/bin/quorhost" "$work" >"$work/out.txt" 2>&1 ||
    { cat "$work/out.txt"; echo "FAIL: the KiCad example did not publish"; exit 1; }
  grep -q '^KiCad: ' "$work/out.txt" || { cat "$work/out.txt"; echo "FAIL: no KiCad summary"; exit 1; }
  /usr/bin/python3 "$here/check_footprints.py" "$work/published"
  node "$here/check_symbols.mjs" "$work/published" "$modules"
  echo "PASS"
  exit 0
fi
system="$source/examples/component-system"
publish() {
  local s=0 target="$1"
  shift
  "$build/bin/quorhost" -q publish "$system/Component Record/" --component-system "$system" --target "$target" "$@" >"$work/out.txt" 2>&1 || s=$?
  # 1: the example's error log, written on purpose.
  if [ "$s" -gt 1 ]; then cat "$work/out.txt"; echo "FAIL: publish exited $s"; exit 1; fi
}
publish "$work/first" --kicad
grep -q '^KiCad: ' "$work/out.txt" || { cat "$work/out.txt"; echo "FAIL: no KiCad summary"; exit 1; }
publish "$work/second" --kicad
# The KiCad libraries are written while the packages compile; what they
# note must not count against a package: the logs read as without --kicad.
publish "$work/plain"
for log in "Success Log.txt" "Error Log.txt"; do
  diff <(sed "s#$work/first#TARGET#g" "$work/first/$log" 2>/dev/null) <(sed "s#$work/plain#TARGET#g" "$work/plain/$log" 2>/dev/null) ||
    { echo "FAIL: $log of the --kicad publish differs from the plain one's"; exit 1; }
done
kicad_files() { (cd "$1" && find . \( -name '*.kicad_sym' -o -name '*.kicad_mod' -o -name '*-lib-table' -o -path '*.sim/*' -o -path '*.3dshapes/*' \) -type f | sort); }
[ "$(kicad_files "$work/first")" = "$(kicad_files "$work/second")" ] || { echo "FAIL: the two runs wrote different files"; exit 1; }
while IFS= read -r f; do
  cmp -s "$work/first/$f" "$work/second/$f" || { echo "FAIL: $f differs between two runs"; exit 1; }
done < <(kicad_files "$work/first")
/usr/bin/python3 "$here/check_footprints.py" "$work/first"
node "$here/check_symbols.mjs" "$work/first" "$modules"
echo "PASS"
