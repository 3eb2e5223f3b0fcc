#!/usr/bin/env bash
# Tyx70.lv2 in a real LV2 host: jalv.gtk3 on a JACK dummy backend under an
# X server of its own. Shows the panel (a screenshot into BUILD/panel-jalv.png,
# as docs/lv2/panel-jalv.png was made), drags the
# Fbck knob with xdotool, and saves a preset through jalv's own menu, whose
# file holds the port values jalv holds: Fbck must have left its default.
# Then chooses the first factory preset of jalv's Presets menu and saves
# again: the state must name that preset's program as current, with program
# 0 as the drag left it (a preset selects its program, it is not written
# over the current one).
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

# Presets > the first factory preset (below Save and Delete), then save.
save_preset() {
  xdotool mousemove --sync $((X + 70)) $((Y + 12)) click 1
  sleep 0.5
  xdotool mousemove --sync $((X + 110)) $((Y + 38)) click 1
  wait_for 'xdotool search --name "Save Preset" >/dev/null 2>&1' "the Save Preset dialog"
  xdotool windowfocus --sync "$(xdotool search --name "Save Preset" | head -1)" type --delay 20 "$1"
  sleep 0.3
  xdotool key Return
  wait_for "ls \"\$HOME\"/*$1*.lv2/$1.ttl >/dev/null 2>&1" "the saved preset $1"
}
xdotool mousemove --sync $((X + 70)) $((Y + 12)) click 1
sleep 0.5
xdotool mousemove --sync $((X + 110)) $((Y + 88)) click 1
sleep 1
save_preset menucheck
python3 - "$(ls "$HOME"/*menucheck*.lv2/menucheck.ttl)" "$bundle/presets.ttl" <<'PY' || fail "the preset menu did not select its program"
import base64, re, struct, sys
saved, factory = (open(f).read() for f in sys.argv[1:3])
current = int(re.search(r'tyx70#currentProgram>\s+"(\d+)"', saved).group(1))
bank = base64.b64decode(''.join(re.search(r'tyx70#bank>\s+"""(.*?)"""', saved, re.S).group(1).split()))
def ports(text):
    return {s: float(v) for s, v in re.findall(r'lv2:symbol "(\w+)" ;\s+pset:value ([-0-9.e]+)', text)}
block = factory[factory.index('preset/%02d>' % current):]
block = block[:block.index(' .\n')]
want, got = ports(block), ports(saved)
name0 = bank[5:29].split(b'\0')[0].decode()
fbck0 = struct.unpack('<f', bank[5 + 24 + 6 * 4:5 + 24 + 7 * 4])[0]
print(f"jalv's preset menu chose program {current}; program 0 is {name0!r} with Fbck {fbck0}")
assert current != 0 and name0 == '*init' and fbck0 > 0, "program 0 was written over"
assert all(abs(got[s] - v) <= 1e-6 * max(1.0, abs(v)) for s, v in want.items() if s != 'dly_time' or got.get('dly_clk') == 0), (want, got)
PY
echo "ok: jalv showed the panel, the knob moved its port, the preset saved the state, the preset menu selected a program"
