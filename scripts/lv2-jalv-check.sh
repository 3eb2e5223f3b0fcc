#!/usr/bin/env bash
# Tyx70.lv2 in a real LV2 host: jalv.gtk3 on a JACK dummy backend under an
# X server of its own. Shows the panel (a screenshot into BUILD/panel-jalv.png,
# as docs/lv2/panel-jalv.png was made), drags the
# Fbck knob with xdotool, and saves a preset through jalv's own menu, whose
# file holds the port values jalv holds: Fbck must have left its default.
# Not part of CI (GTK, JACK and a dialog make it slow to start); run it by
# hand after a build:
#
#   scripts/lv2-jalv-check.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bundle=$(cd "$build/Tyx70.lv2" && pwd)
uri=https://tyx-auralworks.net/lv2/tyx70
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Up to 10 s for a condition.
wait_for() { for _ in $(seq 100); do if eval "$1"; then return 0; fi; sleep 0.1; done; fail "timed out: $2"; }

mkdir -p "$work/lv2" "$work/home" "$work/config"
ln -s "$bundle" "$work/lv2/Tyx70.lv2"
export LV2_PATH=$work/lv2 HOME=$work/home XDG_CONFIG_HOME=$work/config

display=:$((70 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
wait_for 'xdpyinfo >/dev/null 2>&1' "X server $display"

server=tyx70-lv2-$$
jackd -n "$server" -d dummy -r 44100 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER=$server
wait_for 'jack_lsp >/dev/null 2>&1' "JACK server $server"

jalv.gtk3 "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)
wait_for 'xdotool search --name "Quellon Tyx70" >/dev/null 2>&1' "jalv's window"
window=$(xdotool search --name "Quellon Tyx70" | head -1)
sleep 1 # the first frames of the panel
import -window "$window" "$work/window.png"
# The panel lies below jalv's menu bar: the window's lowest 101 rows.
height=$(identify -format '%h' "$work/window.png")
convert "$work/window.png" -crop "870x101+0+$((height - 101))" +repage "$build/panel-jalv.png"
echo "screenshot: $build/panel-jalv.png"

# Fbck's knob: 208, 40 on the panel.
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$((Y + height - 101))
xdotool mousemove --sync $((X + 208)) $((top + 40)) mousedown 1 sleep 0.1 \
        mousemove --sync $((X + 208)) $((top + 10)) sleep 0.1 mousemove --sync $((X + 208)) $((top - 20)) \
        sleep 0.1 mouseup 1
sleep 0.5

# Presets > Save Preset..., named "ui check".
xdotool mousemove --sync $((X + 70)) $((Y + 12)) click 1
sleep 0.5
xdotool mousemove --sync $((X + 110)) $((Y + 38)) click 1
wait_for 'xdotool search --name "Save Preset" >/dev/null 2>&1' "the Save Preset dialog"
dialog=$(xdotool search --name "Save Preset" | head -1)
xdotool windowfocus --sync "$dialog" type --delay 20 "uicheck"
sleep 0.3
xdotool key Return
wait_for 'ls "$HOME"/*uicheck*.lv2/uicheck.ttl >/dev/null 2>&1' "the saved preset"
preset=$(ls "$HOME"/*uicheck*.lv2/uicheck.ttl)
fbck=$(awk '/lv2:symbol "fbck"/ { getline; print $2 }' "$preset")
echo "jalv holds fbck = $fbck after the drag (default 0.0)"
awk -v v="$fbck" 'BEGIN { exit !(v > 0 && v <= 1) }' || fail "the knob drag did not reach jalv's port"
grep -q 'tyx70#bank' "$preset" || fail "the preset holds no Tyx70 state"
echo "ok: jalv showed the panel, the knob moved its port, the preset saved the state"
