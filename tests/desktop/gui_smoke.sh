#!/usr/bin/env bash
# quorhost gui under a virtual X server: its window appears with a title
# starting with "quorhost", Ctrl+Q quits it with exit status 0, and the
# window's geometry reaches the options store. Skips (77) without xvfb-run
# or xdotool.
set -u
quorhost="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool not installed"; exit 77; }
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export QUORHOST_CONFIG_DIR="$config" TMPDIR="$config"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  # On a busy machine the server may still be starting when the client runs.
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$0" gui examples/component-system/Schematic/Analog.SchLib &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^quorhost" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then echo "no quorhost window"; kill $pid; exit 1; fi
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "Ctrl+Q did not quit"; kill $pid; exit 1; fi
  wait $pid
' "$quorhost"
status=$?
[ "$status" -eq 0 ] || { echo "quorhost gui: exit $status"; exit 1; }
grep -q '^Geometry=' "$config/quorhost.ini" || { echo "geometry not kept in $config/quorhost.ini"; exit 1; }
echo "quorhost gui: window found, Ctrl+Q quit with exit 0"
