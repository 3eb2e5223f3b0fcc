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
for tool in ardour7-lua jackd jack_wait; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh --hosts)" >&2; exit 2; }
done
[ -f "$build/Tyx70.so" ] || { echo "build $build first" >&2; exit 2; }

work=$(mktemp -d /tmp/tyx70-ardour-session-XXXXXX)
server=tyx70-session-$$
jack_pid=
cleanup() {
  [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  [ -n "${TYX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
export JACK_DEFAULT_SERVER=$server LXVST_PATH=$work/vst
mkdir -p "$HOME" "$work/vst" "$work/real"
cp "$build/Tyx70.so" "$work/real/Tyx70.so"
g++ -std=c++20 -O1 -shared -fPIC -fvisibility=hidden -Iplatform/vst scripts/ardour/LoggingWrapper.cpp \
    -o "$work/vst/Tyx70.so" -ldl
export TYX_WRAPPED=$work/real/Tyx70.so TYX_WRAPPER_LOG=$work/calls.log

jackd -n "$server" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
jack_pid=$!
jack_wait -s "$server" -w -t 10 >/dev/null || { cat "$work/jackd.log" >&2; exit 1; }

fail=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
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
