#!/usr/bin/env bash
# A session round trip in a real host: Ardour 7 (Debian's ardour package),
# headless, through its Lua session tool, on JACK's dummy driver (a server
# of our own name). For each saved state of a table (RptInf on in clock
# mode among them): build a session with ACE Noise and Tyx70 on the master
# bus, set the state as a user would, save it; render it with ardour7-export
# (which reopens the session, so Ardour restores Tyx70 from what it saved);
# reopen and save it once more and render again. Reopened, Tyx70 must hold
# the 36 values and display texts it held when the session was saved; the
# two renders must be equal; Ardour's saved values of the 36 parameters must
# be what Tyx70 held (also DlyTime after the clock moved it); and Ardour's
# scanner, run without DISPLAY, must record an editor and a MIDI input.
#
# (A render of the instance that was saved cannot be compared sample for
# sample: Ardour runs the plug-in on the noise in idle cycles before an
# export, so the line holds a different past in every process.)
#
# Tyx70 is loaded through a logging wrapper (scripts/ardour/LoggingWrapper.cpp),
# which records the order in which Ardour sets the parameters.
#
#   scripts/ardour-restore-check.sh [build-dir]     (default build/release)
#
# Takes a few minutes (ardour7-export now and then hangs until its 60 s
# timeout); not part of CI (it needs ardour and jackd2).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
label=restore tools=ardour7-export
. scripts/ardour/vst-session.sh

# ardour7-export now and then ends without writing (about one run in five
# here): one more try before it counts.
export_session() { # output, session dir, snapshot
  local try
  for try in 1 2; do
    timeout 60 ardour7-export -b float -o "$1" "$2" "$3" >>"$work/export.out" 2>&1 && [ "$(stat -c %s "$1")" -gt 1000 ] && return 0
  done
  echo "ardour7-export failed for $3" >&2
  return 1
}

# 1. The scanner, as Ardour runs it, without a display.
(unset DISPLAY; LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst-scanner -q -f "$work/vst/Tyx70.so")
cache=$(cat "$XDG_CACHE_HOME"/ardour7/vst/*.v2i)
check "scanner without DISPLAY records an editor" grep -q 'has_editor="1"' <<<"$cache"
check "scanner records a MIDI input" grep -q 'n_midi_inputs="1"' <<<"$cache"

# The saved states: parameter=value settings a user makes, in this order.
# Tempo 120 (the session's); Num 1/Den 3 of a whole note is 667 ms.
base="0=0.6 1=0.45 2=0.4 3=0.2084 6=0.55 9=0.55 10=0.2 11=0.3 12=0.4 16=0 17=0.2 24=0.058"
states=(
  "clock-rptinf|$base 15=1 13=1"
  "delay-rptinf|$base 13=1"
  "switches-on|$base 4=1 5=1 7=1 8=1 15=1"
  "power-off|$base 14=0"
)

for entry in "${states[@]}"; do
  name=${entry%%|*}
  settings=${entry#*|}
  dir=$work/$name
  : >"$TYX_WRAPPER_LOG"
  lua_sets=""
  for kv in $settings; do
    lua_sets+="set(${kv%%=*}, ${kv#*=}) "
  done
  # 2. A session: ACE Noise, then Tyx70, on the master bus; the settings; a
  #    3 s session range; saved.
  cat >"$work/save.lua" <<EOF
create_session("$dir", "$name", 48000)
local master = Session:master_out()
local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
master:add_processor_by_index(noise, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param(noise, 0, -12)
local tyx = ARDOUR.LuaAPI.new_plugin(Session, "Quellon Tyx70", ARDOUR.PluginType.LXVST, "")
assert(not tyx:isnil(), "Tyx70 not found")
master:add_processor_by_index(tyx, 1, nil, true)
function set(i, v) ARDOUR.LuaAPI.set_processor_param(tyx, i, v) end
$lua_sets
Session:save_state("", false, false, false, false, false)
local f = io.open("$work/$name.values", "w")
for i = 0, 35 do f:write(i, " ", string.format("%.6f", ARDOUR.LuaAPI.get_processor_param(tyx, i, true)), "\n") end
f:close()
close_session()
EOF
  timeout 120 ardour7-lua "$work/save.lua" >"$work/$name-save.out" 2>&1
  cp "$TYX_WRAPPER_LOG" "$work/$name-save.log"
  # A session range of 3 s (Ardour's audio time: 282240000 superclock ticks a second).
  python3 - "$dir/$name.ardour" <<'EOF'
import sys, re
path = sys.argv[1]
text = open(path).read()
loc = '<Location id="9999" name="session" start="a0" end="a846720000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>'
text = re.sub(r'<Locations>', '<Locations>' + loc, text, count=1) if '<Locations>' in text else text.replace('<Locations/>', '<Locations>' + loc + '</Locations>')
open(path, 'w').write(text)
EOF
  # 3. Render: ardour7-export opens the session, so Ardour restores Tyx70.
  : >"$TYX_WRAPPER_LOG"
  export_session "$work/$name-a.wav" "$dir" "$name"
  cp "$TYX_WRAPPER_LOG" "$work/$name-restore.log"
  # 4. Reopen, save again, render again.
  cat >"$work/reopen.lua" <<EOF
load_session("$dir", "$name")
Session:save_state("", false, false, false, false, false)
close_session()
EOF
  timeout 120 ardour7-lua "$work/reopen.lua" >"$work/$name-reopen.out" 2>&1
  : >"$TYX_WRAPPER_LOG"
  export_session "$work/$name-b.wav" "$dir" "$name"
  cp "$TYX_WRAPPER_LOG" "$work/$name-restore2.log"
  held() { grep '^held' "$1"; }
  check "$name: reopened, Tyx70 holds the values and texts it held when saved" \
      diff <(held "$work/$name-save.log") <(held "$work/$name-restore.log")
  check "$name: reopened twice, the same" diff <(held "$work/$name-restore.log") <(held "$work/$name-restore2.log")
  check "$name: the twice reopened session renders as the first" \
      python3 scripts/ardour/same-audio.py "$work/$name-a.wav" "$work/$name-b.wav"
  check "$name: Ardour saved what Tyx70 holds" python3 scripts/ardour/saved-values.py "$dir/$name.ardour" "$work/$name-save.log"
  echo "     Ardour's restore order: $(awk '$1 == "set" {printf "%s ", $2}' "$work/$name-restore.log" | cut -c1-200)"
done
[ -n "${TYX_KEEP:-}" ] && echo "kept $work"
exit $fail
