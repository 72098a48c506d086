#!/usr/bin/env bash
# quorhost gui under a virtual X server: its window appears with a title
# starting with "quorhost", Ctrl+Q quits it with exit status 0, and the
# window's geometry reaches the options store. Skips (77) without Xvfb or
# xdotool.
set -u
quorhost="$1"
command -v Xvfb >/dev/null || { echo "Xvfb not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool not installed"; exit 77; }
config="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$config"' EXIT
export QUORHOST_CONFIG_DIR="$config" TMPDIR="$config"
unset QT_QPA_PLATFORM

# The server picks a free display itself and names it once it is ready:
# guessing a free number beforehand (xvfb-run -a) races with servers that
# are starting or stopping on a busy machine.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$config/display" 2>"$config/xvfb.log" &
server=$!
for _ in $(seq 200); do
  [ -s "$config/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -s "$config/display" ] || { echo "Xvfb did not start:"; cat "$config/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$config/display")"

"$quorhost" gui examples/component-system/Schematic/Analog.SchLib &
pid=$!
window=""
for _ in $(seq 200); do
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
status=$?
[ "$status" -eq 0 ] || { echo "quorhost gui: exit $status"; exit 1; }
grep -q '^Geometry=' "$config/quorhost.ini" || { echo "geometry not kept in $config/quorhost.ini"; exit 1; }
echo "quorhost gui: window found, Ctrl+Q quit with exit 0"
