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
for file in "$quorhost" "$plugin" "$libdir/libquorlibmaker_forms.so" "$libdir/libquorhost_desktop.so" \
            "$prefix/share/man/man1/quorhost.1.gz" "$prefix/share/bash-completion/completions/quorhost" \
            "$prefix/share/applications/quorhost.desktop" "$prefix/share/icons/hicolor/scalable/apps/quorhost.svg" \
            "$prefix/share/mime/packages/quorhost.xml"; do
  [ -f "$file" ] || fail "not installed: ${file#$prefix/}"
done
[ -z "$(find "$prefix" -name '*test*' -o -name '*bench*' -o -name '*fuzz*')" ] ||
  fail "tests, benchmarks or fuzzers were installed"
if command -v groff >/dev/null; then
  [ -z "$(gzip -dc "$prefix/share/man/man1/quorhost.1.gz" | groff -man -Tutf8 -ww -z 2>&1)" ] ||
    fail "the man page has faults"
fi
if command -v desktop-file-validate >/dev/null; then
  [ -z "$(desktop-file-validate "$prefix/share/applications/quorhost.desktop" 2>&1)" ] ||
    fail "the desktop entry has faults: $(desktop-file-validate "$prefix/share/applications/quorhost.desktop" 2>&1)"
fi
# The entry's icon is the installed one, and each MIME type it opens is one
# the installed MIME package defines (which update-mime-database reads).
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/quorhost.desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon named $icon"
for type in $(sed -n 's/^MimeType=//p' "$prefix/share/applications/quorhost.desktop" | tr ';' ' '); do
  grep -qF "type=\"$type\"" "$prefix/share/mime/packages/quorhost.xml" || fail "MIME type $type is not defined"
done
if command -v update-mime-database >/dev/null; then
  mime=$work/mime && mkdir -p "$mime/packages" && cp "$prefix/share/mime/packages/quorhost.xml" "$mime/packages/"
  faults=$(XDG_DATA_HOME=$work update-mime-database "$mime" 2>&1)
  [ -z "$faults" ] || fail "the MIME package has faults: $faults"
  for ext in SchLib PcbLib IntLib LibPkg; do grep -qi "\*\.$ext" "$mime/globs2" || fail "no glob for .$ext"; done
fi
# The Debian package names the project's maintainer, not a placeholder.
maintainer=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ "$maintainer" =~ ^[^@]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "no maintainer in the package settings: $maintainer"
[[ "$maintainer" != *example.* && "$maintainer" != *.invalid\> ]] || fail "a placeholder maintainer: $maintainer"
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
