#!/usr/bin/env bash
# Tyx70.vst3's panel inside Ardour 7's own window, under an X server of its
# own, on a JACK dummy server of its own (Debian's Ardour lists no dummy
# backend in its GUI).
#
# Ardour's Lua session tool (ardour7-lua) makes a session with Tyx70 on a
# stereo track. The GUI then opens that session with no dialog on the way:
# the configuration folder is seeded so that Ardour sees no first run
# (`.a7`), gives no locked-memory warning (`<no-memory-warning/>` in
# instant.xml) and starts the JACK backend it finds running (an active JACK
# engine state in `config`); the session forgets the Lua tool's dummy device
# (its EngineHints line), which would otherwise bring up "Engine I/O device
# has changed"; its instant.xml opens the mixer. A double-click on the
# processor in the track's strip opens Ardour's plug-in window with the view
# embedded (X11EmbedWindowID, driven by Ardour's run loop). Fbck is dragged
# up with xdotool, Ardour saves the session (Ctrl+S) and the session file
# must hold the new value in Ardour's own control for Fbck, where the
# session made by the Lua tool held 0. A picture of the plug-in window goes
# to BUILD/panel-ardour-vst3.png. Every wait is bounded and waits for
# the window or file it needs, so a slow machine waits longer, not wrongly.
# With TYX_PANEL_SCALE=150 or 200 the user's choice of scale is in the
# settings file first: the view must come up at that size in Ardour's
# window, and the drag is made at it (BUILD/panel-ardour-vst3-<scale>.png).
# About 10 s. Not part of CI; run it by hand after a build:
#
#   [TYX_PANEL_SCALE=200] scripts/vst3-ardour-ui-check.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
. scripts/ardour/panel-scale.sh
bundle=$(cd "$build/Tyx70.vst3" && pwd)
cid=5459E8707E3A4D1B9C2F6A813D70B514
work=$(mktemp -d)
pids=()
cleanup() {
  local pid i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[$i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -n "${DISPLAY:-}" ] && import -window root "$build/ardour-ui-failure.png" 2>/dev/null; then
    echo "the screen: $build/ardour-ui-failure.png"
  fi
  rm -rf "$build/ardour-vst3-ui-logs" && mkdir -p "$build/ardour-vst3-ui-logs" && cp "$work"/*.log "$build/ardour-vst3-ui-logs/" 2>/dev/null &&
    echo "the logs of Xvfb, jackd, ardour7-lua and Ardour: $build/ardour-vst3-ui-logs/"
  exit 1
}
# Up to $3 tenths of a second (default 300) for a condition.
wait_for() { for _ in $(seq "${3:-300}"); do if eval "$1"; then return 0; fi; sleep 0.1; done; fail "timed out: $2"; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }

mkdir -p "$work/vst3" "$work/home" "$work/config/ardour7"
export VST3_PATH=$work/vst3 HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/home/.cache
panel_scale_setup panel-ardour-vst3
cp -r "$bundle" "$VST3_PATH/Tyx70.vst3"
# Whole seconds: the scanner stamps its cache so, and Ardour takes a module
# newer than its cache for a changed one.
touch -d "@$(($(date +%s) - 2))" "$VST3_PATH/Tyx70.vst3/Contents/x86_64-linux/Tyx70.so"
(unset DISPLAY; LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -q -f \
  "$VST3_PATH/Tyx70.vst3") >"$work/scan.log" 2>&1 || fail "Ardour's scanner did not take Tyx70.vst3"

# The session, with Tyx70 on the track "Tyx".
session=$work/session
cat >"$work/create.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session("$session", "tyx", 44100)
assert(s, "no session")
local t = s:new_audio_track(2, 2, nil, 1, "Tyx", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local p = ARDOUR.LuaAPI.new_plugin(s, "$cid", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "no Tyx70")
assert(t:add_processor_by_index(p, 0, nil, true) == 0, "Tyx70 not added")
ARDOUR.LuaAPI.set_processor_param(p, 6, 0)
s:save_state("", false, false, false, false, false)
close_session()
LUA
timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || { cat "$work/create.log"; fail "ardour7-lua could not make the session"; }
sed -i '/<EngineHints /d' "$session/tyx.ardour"

# Ardour's value for Fbck in the saved session: its Controllable, then its port.
fbck_in_session() {
  python3 - "$session/tyx.ardour" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
tyx = [p for p in root.iter('Processor') if p.get('name') == 'Tyx70']
if len(tyx) != 1:
    sys.exit(f'{len(tyx)} Tyx70 processors in the session')
control = [c.get('value') for c in tyx[0].iter('Controllable') if c.get('name') == 'Fbck']
if len(control) != 1:
    sys.exit('no single Fbck control in the session')
print(control[0], control[0])
PY
}
read -r before before_port < <(fbck_in_session) || fail "the made session has no Fbck"
echo "the session made by ardour7-lua: Fbck $before (port $before_port)"

cat >"$work/config/ardour7/instant.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <no-memory-warning/>
</instant>
XML
cat >"$session/instant.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="0" y="0" w="1348" h="713" current-tab="mixer"/>
</instant>
XML
cat >"$work/config/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="44100" buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML
touch "$work/config/ardour7/.a7"

# Xvfb picks a free display itself (a display number of our choosing could
# be another engineer's X server).
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 'grep -q "^[0-9]" "$work/display"' "Xvfb's display number" 100
DISPLAY=:$(head -1 "$work/display")
export DISPLAY
wait_for 'xdpyinfo >/dev/null 2>&1' "X server $DISPLAY" 100

server=tyxvst3-$$
# A long client timeout: on a loaded machine a slow cycle while Ardour loads
# the session must not make JACK drop it.
jackd -n "$server" -t 30000 -d dummy -r 44100 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER=$server
wait_for 'jack_lsp >/dev/null 2>&1' "JACK server $server" 100

ardour -n -a "$session/tyx.ardour" >"$work/ardour.log" 2>&1 &
pids+=($!)
wait_for '[ -n "$(window_named "^tyx - Ardour$")" ]' "Ardour's main window with the session" 600
main=$(window_named "^tyx - Ardour$")
# No dialog: every mapped top-level window bigger than GTK's 1x1 helpers is
# Ardour's main window or its plug-in window.
no_dialog() {
  local w name root
  root=$(printf '%d' "$(xwininfo -root | awk '/Window id:/ { print $4 }')")
  for w in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null || true); do
    [ "$w" = "$root" ] && continue
    [ "$w" = "$main" ] && continue
    [ "$w" = "${plugin_window:-}" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || echo WIDTH=1 HEIGHT=1)"
    [ "$WIDTH" -le 1 ] && [ "$HEIGHT" -le 1 ] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    fail "a dialog in the way: \"$name\" (${WIDTH}x$HEIGHT)"
  done
}
no_dialog
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" = 1348 ] && [ "$HEIGHT" = 713 ] || fail "Ardour's window is ${WIDTH}x$HEIGHT, not the 1348x713 the clicks below are made for"
main_x=$X main_y=$Y

# The track's strip is the first in the mixer; Tyx70 is the first processor
# in its box. A double-click on it opens the plug-in window; the mixer may
# still be settling, so the click is repeated until the window is there.
title="Tyx: Tyx70 \(by Tyx-auralworks\) \[VST3\]"
for attempt in $(seq 10); do
  xdotool mousemove --sync $((main_x + 337)) $((main_y + 215)) click --repeat 2 --delay 80 1
  for _ in $(seq 20); do [ -n "$(window_named "^$title$")" ] && break 2; sleep 0.1; done
done
plugin_window=$(window_named "^$title$")
[ -n "$plugin_window" ] || { no_dialog; fail "no plug-in window after $attempt double-clicks on the processor"; }
echo "Ardour's plug-in window is open (double-click $attempt)"

# The panel: Tyx70's own child window, 870 x 101 at 100 %, at the bottom of
# the plug-in window (Ardour's plug-in toolbar is above it).
eval "$(xdotool getwindowgeometry --shell "$plugin_window")"
win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
# shellcheck disable=SC2034 # set by the condition below
panel=""
wait_for 'eval "$(xdotool getwindowgeometry --shell "$plugin_window")"; win_h=$HEIGHT
          panel=$(for w in $(xdotool search --onlyvisible --name "^$" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [ "$WIDTH" = "$panel_w" ] && [ "$HEIGHT" = "$panel_h" ] && [ "$X" = "$win_x" ] && [ "$Y" = $((win_y + win_h - panel_h)) ] && echo "$w"
          done | head -1); [ -n "$panel" ]' "Tyx70's panel (${panel_w}x$panel_h) inside the plug-in window" 100
eval "$(xdotool getwindowgeometry --shell "$plugin_window")"
win_w=$WIDTH win_h=$HEIGHT
top=$((win_y + win_h - panel_h))
sleep 1 # the panel's first frames

# Fbck's knob: 208, 40 on the panel at 100 %; dragged up 60 pixels at 100 %.
knob_x=$((win_x + $(at 208)))
xdotool mousemove --sync "$knob_x" $((top + $(at 40))) mousedown 1 sleep 0.1 \
        mousemove --sync "$knob_x" $((top + $(at 10))) sleep 0.1 mousemove --sync "$knob_x" $((top - $(at 20))) \
        sleep 0.1 mouseup 1
sleep 0.5
import -window "$plugin_window" "$shot"
echo "screenshot of Ardour's plug-in window: $shot (${win_w}x$win_h, the panel ${panel_w}x$panel_h)"

mtime() { stat -c %y "$session/tyx.ardour"; }
# shellcheck disable=SC2034 # read by the condition below
old=$(mtime)
no_dialog
xdotool windowfocus --sync "$main" key ctrl+s
wait_for '[ "$(mtime)" != "$old" ] && fbck_in_session >/dev/null 2>&1' "Ardour saving the session" 100
read -r after after_port < <(fbck_in_session)
echo "the session saved by Ardour after the drag: Fbck $after (port $after_port)"
awk -v b="$before" -v a="$after" -v p="$after_port" 'BEGIN { exit !(b == 0 && a > 0.05 && a <= 1 && a == p) }' ||
  fail "the knob drag did not reach Ardour's Fbck control"
echo "ok: Ardour showed Tyx70.vst3's panel in its plug-in window, and the knob moved Ardour's control"
