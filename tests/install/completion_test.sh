#!/usr/bin/env bash
# Sources quorhost's bash completion and checks what it offers.
# usage: completion_test.sh COMPLETION-SCRIPT
set -uo pipefail
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir "sub dir"
touch a.xls b.XLSX c.ods notes.txt Analog.SchLib ICs.PcbLib pic.png Device.kicad_sym

failures=0
# expect "COMMAND LINE" "OFFERS": OFFERS are the sorted offers joined by ",".
expect() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _quorhost
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd, -)
  if [ "$got" != "$2" ]; then
    echo "FAIL: '$1' offers '$got', expected '$2'"
    failures=$((failures + 1))
  fi
}

expect "quorhost pu" "publish"
expect "quorhost " "check,gui,import-kicad,publish,records,render,run,show"
expect "quorhost --vers" "--version"
expect "quorhost -q --plugin ./x.so r" "records,render,run"
expect "quorhost run RunT" "RunTestMode"
expect "quorhost run Run" "RunBatchMode,RunCheckReport,RunQuorLibMaker,RunRecordsReport,RunTestMode"
expect "quorhost run RunTestMode " ""
expect "quorhost publish " "a.xls,b.XLSX,c.ods,sub dir"
expect "quorhost publish a.xls --component-system " "sub dir"
expect "quorhost publish --f" "--footprint-names,--fpga"
expect "quorhost publish --k" "--kicad"
expect "quorhost check a.xls --j" "--json"
expect "quorhost records a.xls --c" "--components"
expect "quorhost show " "Analog.SchLib,Device.kicad_sym,ICs.PcbLib,sub dir"
expect "quorhost render ICs.PcbLib SOIC-8 -o " "pic.png,sub dir"
expect "quorhost render ICs.PcbLib " ""
expect "quorhost gui " "Analog.SchLib,Device.kicad_sym,ICs.PcbLib,notes.txt,sub dir"
expect "quorhost import-kicad " "Device.kicad_sym,sub dir"
expect "quorhost import-kicad Device.kicad_sym --i" "--installed"
[ "$failures" -eq 0 ]
