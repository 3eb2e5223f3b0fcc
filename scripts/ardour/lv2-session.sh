# Sourced by the LV2 scripts that drive Ardour 7. They need Ardour 7 and
# JACK; without them the script stops here and says how to get them.
for tool in ardour7-lua jackd; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0 drives Ardour 7 ($tool is missing): install it with" >&2
    echo "  apt-get install ardour jackd2    (Debian 12: Ardour 7.3)" >&2
    exit 2
  fi
done

# lv2_session_lua FILE SESSION URI [PRESET] [GENERATOR] [LINES]
# writes to FILE an ardour7-lua script that makes the session SESSION ("tyx",
# 44.1 kHz) with one stereo track "Tyx" carrying, in this order, the Lua
# processor GENERATOR (if named) and the LV2 plug-in URI with its preset
# PRESET ("" for none), then runs LINES (the plug-in is `p`) and saves.
lv2_session_lua() {
  local file=$1 session=$2 uri=$3 preset=${4:-} generator=${5:-} lines=${6:-} index=0 source=""
  if [ -n "$generator" ]; then
    source="local gen = ARDOUR.LuaAPI.new_luaproc(s, \"$generator\")
assert(not gen:isnil(), \"no $generator\")
assert(t:add_processor_by_index(gen, 0, nil, true) == 0, \"$generator not added\")"
    index=1
  fi
  cat >"$file" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session("$session", "tyx", 44100)
assert(s, "no session")
local t = s:new_audio_track(2, 2, nil, 1, "Tyx", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
$source
local p = ARDOUR.LuaAPI.new_plugin(s, "$uri", ARDOUR.PluginType.LV2, "$preset")
assert(not p:isnil(), "no plug-in")
assert(t:add_processor_by_index(p, $index, nil, true) == 0, "not added")
$lines
s:save_state("", false, false, false, false, false)
close_session()
LUA
}
