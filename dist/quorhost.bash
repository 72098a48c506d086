# bash completion for quorhost: verbs, their options, the plug-in's command
# names after `run`, and files of the kinds each verb reads.

# Adds the lines of standard input to COMPREPLY, as file names.
_quorhost_add_names() {
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY
  compopt -o filenames 2>/dev/null || true
}

# Folders, and files whose extension is one of the "|"-separated $1
# (letter case ignored).
_quorhost_files() {
  local pattern="!*.@(${1,,}|${1^^}|$1)" restore
  restore=$(shopt -p extglob)
  shopt -s extglob
  _quorhost_add_names < <(compgen -d -- "$cur"; compgen -f -X "$pattern" -- "$cur")
  eval "$restore"
}

_quorhost_folders() {
  _quorhost_add_names < <(compgen -d -- "$cur")
}

# Completes the value of the option in $prev; false when it takes none.
_quorhost_option_value() {
  case $prev in
    --plugin) _quorhost_files so ;;
    --component-system | --target) _quorhost_folders ;;
    -o | --output) _quorhost_files "png|svg" ;;
    --size | --px-per-mm | --page) ;;
    *) return 1 ;;
  esac
  return 0
}

# The options of verb $1, the global ones included.
_quorhost_verb_options() {
  local options="-h --help -q --quiet -v --verbose --plugin"
  case $1 in
    publish) options+=" --component-system --target --fpga --footprint-names --kicad" ;;
    check) options+=" --component-system --fpga --footprint-names --json" ;;
    records) options+=" --fpga --footprint-names --components" ;;
    show) options+=" --details" ;;
    render) options+=" -o --output --size --px-per-mm --page" ;;
    import-kicad) options+=" --component-system --installed" ;;
  esac
  echo "$options"
}

# Arguments of verb $1 that are no options; $2 of them stand before.
_quorhost_arguments() {
  case $1 in
    run)
      [ "$2" -eq 0 ] &&
        COMPREPLY=($(compgen -W "RunQuorLibMaker RunBatchMode RunTestMode RunCheckReport RunRecordsReport" -- "$cur")) ;;
    publish | check | records) _quorhost_files "xls|xlsx|xlsm|ods" ;;
    show) _quorhost_files "SchLib|PcbLib|PCB3DLib|LibPkg|IntLib|kicad_sym|kicad_mod" ;;
    render) [ "$2" -eq 0 ] && _quorhost_files "SchLib|PcbLib|IntLib|kicad_sym|kicad_mod" ;;
    gui) _quorhost_files "SchLib|PcbLib|IntLib|LibPkg|PCB3DLib|kicad_sym|kicad_mod|txt|log|csv" ;;
    import-kicad) _quorhost_files "kicad_sym" ;;
  esac
}

_quorhost() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local verb="" count=0 i
  COMPREPLY=()
  _quorhost_option_value && return
  # The verb is the first word that is neither an option nor an option's value.
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --plugin | --component-system | --target | -o | --output | --size | --px-per-mm | --page) i=$((i + 1)) ;;
      -*) ;;
      *) if [ -z "$verb" ]; then verb=${COMP_WORDS[i]}; else count=$((count + 1)); fi ;;
    esac
  done
  if [[ $cur == -* && -z $verb ]]; then
    COMPREPLY=($(compgen -W "-h --help --version -q --quiet -v --verbose --plugin" -- "$cur"))
  elif [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_quorhost_verb_options "$verb")" -- "$cur"))
  elif [ -z "$verb" ]; then
    COMPREPLY=($(compgen -W "run publish check records show render gui import-kicad" -- "$cur"))
  else
    _quorhost_arguments "$verb" "$count"
  fi
}
complete -F _quorhost quorhost
