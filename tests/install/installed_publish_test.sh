#!/usr/bin/env bash
# Installs the build into a temporary prefix and publishes an example workbook
# with the installed quorhost, which must load the installed plug-in.
# usage: installed_publish_test.sh CMAKE BUILD-DIR SOURCE-DIR
set -euo pipefail
cmake=$1 build=$2 source=$3
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
quorhost=$prefix/bin/quorhost
plugin=$(find "$prefix" -path '*/quorhost/libquorlibmaker.so')
libdir=$(dirname "$plugin")
for file in "$quorhost" "$plugin" "$libdir/libquorlibmaker_forms.so" "$libdir/libquorhost_desktop.so" "$prefix/share/man/man1/quorhost.1" \
            "$prefix/share/bash-completion/completions/quorhost" \
            "$prefix/share/applications/quorhost.desktop"; do
  [ -f "$file" ] || fail "not installed: ${file#$prefix/}"
done
[ -z "$(find "$prefix" -name '*test*' -o -name '*bench*' -o -name '*fuzz*')" ] ||
  fail "tests, benchmarks or fuzzers were installed"
if command -v groff >/dev/null; then
  [ -z "$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/quorhost.1" 2>&1)" ] || fail "the man page has faults"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/quorhost.desktop" || fail "the desktop entry has faults"
fi
! readelf -d "$quorhost" "$plugin" | grep -i path | grep -qF "$build" ||
  fail "the installed files look for libraries in the build tree"

export TMPDIR=$work/tmp QUORHOST_CONFIG_DIR=$work/config
mkdir -p "$TMPDIR"
"$quorhost" --version | grep -q '^quorhost ' || fail "--version"

system=$source/examples/component-system
"$quorhost" -q publish "$system/Component Record/ICs Component Record.xls" \
  --component-system "$system" --target "$work/published" >/dev/null ||
  fail "publish ended with status $?"
[ -n "$(find "$work/published" -name '*.IntLib')" ] || fail "no .IntLib was written"
# Drawing loads the installed desktop library.
"$quorhost" render "$system/Footprint/ICs.PcbLib" -o "$work/ics.png" && [ -s "$work/ics.png" ] || fail "render"

# Without the installed plug-in the installed quorhost names its place and
# fails, rather than finding another copy.
mv "$plugin" "$work/moved.so"
status=0
"$quorhost" run RunTestMode 2>"$work/stderr" || status=$?
[ "$status" -eq 3 ] || fail "run without the plug-in: status $status"
grep -qF "cannot load plug-in $plugin" "$work/stderr" || fail "$(cat "$work/stderr")"
# The same for the desktop library: drawing fails naming its place.
mv "$libdir/libquorhost_desktop.so" "$work/moved-desktop.so"
status=0
"$quorhost" render "$system/Footprint/ICs.PcbLib" -o "$work/again.png" 2>"$work/stderr" || status=$?
[ "$status" -eq 3 ] || fail "render without the desktop library: status $status"
grep -qF "cannot load $libdir/libquorhost_desktop.so" "$work/stderr" || fail "$(cat "$work/stderr")"
echo "installed quorhost published $(find "$work/published" -name '*.IntLib' | wc -l) integrated libraries"
