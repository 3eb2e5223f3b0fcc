#!/usr/bin/env bash
# The whole state in a real host's session: Ardour 7 (Debian's ardour
# package), headless, through its Lua session tool, on JACK's dummy driver.
# Tyx70 (through scripts/ardour/LoggingWrapper.cpp) on the master bus, its
# current program renamed as a user would, a controller bound, the clock
# mode on; the session saved, reopened and saved again, twice. Reopened,
# Tyx70 must hold the renamed program, the binding and the 36 values it held
# when saved, and every save must keep the same chunk (the bank byte for
# byte: the tempo's DlyTime, which Ardour keeps among the values, does not
# land in the program).
#
#   scripts/ardour-session-check.sh [build-dir]     (default build/release)
#
# Not part of CI (it needs ardour and jackd2: scripts/setup.sh --hosts).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
label=session tools=
. scripts/ardour/vst-session.sh

chunk() { # the chunk Ardour keeps for Tyx70 in a session file
  python3 - "$1" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
start = text.find('name="Quellon Tyx70"')
block = text[start:text.find('</Processor>', start)]
m = re.search(r'<chunk[^>]*>([^<]*)</chunk>', block)
print(m.group(1).strip() if m else '')
EOF
}

# Ardour's scanner records the plug-in first, as it does for a user.
(unset DISPLAY; LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst-scanner -q -f "$work/vst/Tyx70.so")

dir=$work/session
name=session
# Clock mode on (Num 1, Den 3: a third of a whole note), CC# Fbck bound to
# controller 7 (parameter 24), a few other settings.
cat >"$work/save.lua" <<EOF
create_session("$dir", "$name", 48000)
local master = Session:master_out()
local tyx = ARDOUR.LuaAPI.new_plugin(Session, "Quellon Tyx70", ARDOUR.PluginType.LXVST, "")
assert(not tyx:isnil(), "Tyx70 not found")
master:add_processor_by_index(tyx, 0, nil, true)
function set(i, v) ARDOUR.LuaAPI.set_processor_param(tyx, i, v) end
set(2, 0.4) set(6, 0.55) set(16, 0) set(17, 0.2) set(24, 0.058) set(15, 1)
Session:save_state("", false, false, false, false, false)
close_session()
EOF
cat >"$work/reopen.lua" <<EOF
load_session("$dir", "$name")
Session:save_state("", false, false, false, false, false)
close_session()
EOF

: >"$TYX_WRAPPER_LOG"
TYX_WRAPPER_RENAME="my tape" timeout 120 ardour7-lua "$work/save.lua" >"$work/save.out" 2>&1
cp "$TYX_WRAPPER_LOG" "$work/save.log"
first=$(chunk "$dir/$name.ardour")
check "Ardour keeps a chunk for Tyx70" test -n "$first"

for round in 1 2; do
  : >"$TYX_WRAPPER_LOG"
  timeout 120 ardour7-lua "$work/reopen.lua" >"$work/reopen-$round.out" 2>&1
  cp "$TYX_WRAPPER_LOG" "$work/reopen-$round.log"
  check "reopened ($round): the renamed program is back" grep -qx 'program 0 my tape' "$work/reopen-$round.log"
  check "reopened ($round): the 36 values and texts are back" \
      diff <(grep '^held' "$work/save.log") <(grep '^held' "$work/reopen-$round.log")
  check "reopened and saved ($round): the same chunk" test "$(chunk "$dir/$name.ardour")" = "$first"
done
echo "     Ardour's restore order: $(awk '$1 == "set" {printf "%s ", $2}' "$work/reopen-1.log" | cut -c1-200)"
[ -n "${TYX_KEEP:-}" ] && echo "kept $work"
exit $fail
