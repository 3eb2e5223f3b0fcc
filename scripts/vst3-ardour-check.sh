#!/usr/bin/env bash
# Tyx70.vst3 in Ardour 7 (Debian's ardour package), headless:
# 1. ardour-vst3-scanner finds it with 2 inputs, 2 outputs and a MIDI input.
# 2. A session with one stereo track whose test signal (plucked tones from
#    0.2 s on, made by a small Lua DSP from the song position) goes through
#    Tyx70 with a setting; ardour7-export writes the track with Tyx70 on and
#    off, and tyx70-render renders the dry export through Tyx70.so (the VST
#    build) with the same setting in 1024-frame blocks after the lead-in
#    Ardour runs the instance before the export's first frame (94976 frames,
#    as for the LV2 bundle): the same bits.
# 3. The session saved with values set and the current program renamed (in
#    the state Ardour keeps for it), reopened and saved again, twice: every
#    value is back and the renamed program is in the state Ardour saves.
# 4. MIDI: a controller that a Lua DSP sends along the track (controller
#    104, Mix's, at 0 on channel 6 in every cycle while rolling) reaches
#    Tyx70 through Ardour's MIDI mapping: the track sounds as it does with
#    Mix at 0, not as with the Mix the session set.
#
#   scripts/vst3-ardour-check.sh [build/release]
#
# Not part of CI (it needs ardour: scripts/setup.sh --hosts).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)
for tool in ardour7-lua ardour7-export; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh --hosts)" >&2; exit 2; }
done
[ -d "$build/Tyx70.vst3" ] || { echo "build $build first" >&2; exit 2; }
cid=5459E8707E3A4D1B9C2F6A813D70B514
work=$(mktemp -d /tmp/tyx70-vst3-ardour-XXXXXX)
trap '[ -n "${TYX_KEEP:-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config VST3_PATH=$work/vst3
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/scripts" "$VST3_PATH"
cp -r "$build/Tyx70.vst3" "$VST3_PATH/Tyx70.vst3"
# The scanner stamps its cache with the module's time in whole seconds, and
# Ardour takes a module newer than its cache for a changed one: whole
# seconds here too.
touch -d "@$(($(date +%s) - 2))" "$VST3_PATH/Tyx70.vst3/Contents/x86_64-linux/Tyx70.so"
fail=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}

# 1. The scanner, as Ardour runs it for a user (its cache is what the
#    sessions below find the plug-in by).
(unset DISPLAY; LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -v -f \
  "$VST3_PATH/Tyx70.vst3") >"$work/scan.log" 2>&1
check "the scanner finds Tyx70 with 2 in, 2 out and a MIDI input" \
  grep -q "uid=\"$cid\" name=\"Tyx70\".*category=\"Fx|Delay\".*n_inputs=\"2\" n_outputs=\"2\" n_aux_inputs=\"0\" n_aux_outputs=\"0\" n_midi_inputs=\"1\"" "$work/scan.log"

cat >"$XDG_CONFIG_HOME/ardour7/scripts/tyx70_test_plucks.lua" <<'LUA'
ardour { ["type"] = "dsp", name = "Tyx70 test plucks", category = "Utility", license = "MIT",
         author = "Tyx-auralworks", description = [[Plucked tones at fixed song positions.]] }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
local rate = 44100
function dsp_init (r) rate = r end
function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local start = Session:transport_sample ()
	for c = 1, 2 do
		local out = outs[c]:array ()
		local f = (c == 1) and 220 or 330
		for s = 1, n_samples do
			local pos = start + s - 1
			local v = 0
			if rolling and pos >= 8820 then
				local t = ((pos + 3000 * (c - 1)) % 11025) / rate
				v = 0.6 * math.exp (-12 * t) * math.sin (2 * math.pi * f * t)
			end
			out[s] = v
		end
	end
end
LUA

# The same plucks with Mix's controller at 0 while rolling.
sed -e 's/name = "Tyx70 test plucks"/name = "Tyx70 test plucks and controller"/' \
    -e 's/audio_in = 2, audio_out = 2 }/audio_in = 2, audio_out = 2, midi_out = 1 }/' \
    -e 's/^end$/\tif rolling then midiout[1] = { time = 1, data = { 0xb5, 104, 0 } } end\nend/' \
    "$XDG_CONFIG_HOME/ardour7/scripts/tyx70_test_plucks.lua" >"$XDG_CONFIG_HOME/ardour7/scripts/tyx70_test_controller.lua"

names=(Input Output Mix DlyTime Dlyx2 DlyInv Fbck HiCut FbInv ManVCO Depth Waveform Rate RptInf Power "Dly<>Clk" Num Den)
lead_in=94976

# session_lua FILE SESSION LINES [GENERATOR]: a session "tyx" with one
# stereo track: the test plucks (or GENERATOR), then Tyx70 (`p`); LINES run,
# then it is saved.
session_lua() {
  cat >"$1" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session("$2", "tyx", 44100)
assert(s, "no session")
local t = s:new_audio_track(2, 2, nil, 1, "Tyx", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local gen = ARDOUR.LuaAPI.new_luaproc(s, "${4:-Tyx70 test plucks}")
assert(not gen:isnil(), "no test plucks")
assert(t:add_processor_by_index(gen, 0, nil, true) == 0, "test plucks not added")
local p = ARDOUR.LuaAPI.new_plugin(s, "$cid", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "no Tyx70")
assert(t:add_processor_by_index(p, 1, nil, true) == 0, "Tyx70 not added")
$3
s:save_state("", false, false, false, false, false)
close_session()
LUA
}

data_of() { # the samples of a float WAV file, as bytes on stdout
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read(); i = 12
while i + 8 <= len(d):
    cid, n = d[i:i + 4], struct.unpack('<I', d[i + 4:i + 8])[0]
    if cid == b'data':
        sys.stdout.buffer.write(d[i + 8:i + 8 + n]); break
    i += 8 + n + (n & 1)
PY
}

# 2. render_case NAME INDEX VALUE ...: values as Ardour's plain values
#    (the value for a continuous parameter, the step for a switch).
render_case() {
  local name=$1; shift
  local dir=$work/$(echo "$name" | tr ' ' _) lines="" render_args=()
  mkdir -p "$dir"
  while [ $# -gt 0 ]; do
    lines+="ARDOUR.LuaAPI.set_processor_param(p, $1, $2)"$'\n'
    render_args+=(--set "${names[$1]}=$2")
    shift 2
  done
  session_lua "$dir/create.lua" "$dir/session" "$lines"
  timeout 120 ardour7-lua "$dir/create.lua" >"$dir/create.log" 2>&1 || { cat "$dir/create.log"; exit 1; }
  sed -i 's|<Locations/>|<Locations><Location id="900000" name="session" start="a0" end="a1128960000" flags="IsSessionRange" locked="0" timestamp="1" cue="0"/></Locations>|' \
    "$dir/session/tyx.ardour"
  timeout 120 ardour7-export -b float -o "$dir/ardour.wav" "$dir/session" tyx >"$dir/export1.log" 2>&1
  sed -i 's|\(name="Tyx70" active=\)"1"|\1"0"|' "$dir/session/tyx.ardour"
  timeout 120 ardour7-export -b float -o "$dir/dry.wav" "$dir/session" tyx >"$dir/export2.log" 2>&1
  python3 - "$dir/dry.wav" "$dir/padded.wav" "$lead_in" <<'PY'
import struct, sys
src, dst, frames = sys.argv[1], sys.argv[2], int(sys.argv[3])
d = open(src, 'rb').read(); i = 12
while i + 8 <= len(d):
    cid, n = d[i:i + 4], struct.unpack('<I', d[i + 4:i + 8])[0]
    if cid == b'fmt ':
        fmt = d[i + 8:i + 8 + n]
    if cid == b'data':
        data = d[i + 8:i + 8 + n]
    i += 8 + n + (n & 1)
channels = struct.unpack('<H', fmt[2:4])[0]
data = bytes(4 * channels * frames) + data
body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
open(dst, 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
PY
  "$build/tyx70-render" "$dir/padded.wav" "$dir/vst.wav" --block 1024 --tail 0 -q "${render_args[@]}"
  data_of "$dir/ardour.wav" >"$dir/ardour.raw"
  data_of "$dir/dry.wav" >"$dir/dry.raw"
  data_of "$dir/vst.wav" | tail -c +$((8 * lead_in + 1)) >"$dir/vst.raw"
  check "$name: Tyx70 changes the track in Ardour" bash -c "! cmp -s '$dir/ardour.raw' '$dir/dry.raw'"
  check "$name: Ardour's render equals the VST build's, bit for bit ($(($(stat -c %s "$dir/ardour.raw") / 8)) frames)" \
    cmp -s "$dir/ardour.raw" "$dir/vst.raw"
}

render_case "plain echo" 3 0.3 6 0.6 2 0.4 7 1 4 1
render_case "modulated" 3 0.02 10 0.8 9 0.7 11 0 12 1 6 0.3 7 1

# 3. Save, rename in the state, reopen and save again.
dir=$work/state
mkdir -p "$dir"
session_lua "$dir/create.lua" "$dir/session" \
  "$(printf 'ARDOUR.LuaAPI.set_processor_param(p, %s)\n' '2, 0.4' '6, 0.55' '12, 0.3' '13, 1' '17, 5' '15, 1')"
timeout 120 ardour7-lua "$dir/create.lua" >"$dir/create.log" 2>&1 || { cat "$dir/create.log"; exit 1; }
values_lua() { # reopens, prints the 18 values, saves
  cat >"$1" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = load_session("$dir/session", "tyx")
assert(s, "not reopened")
local p = s:route_by_name("Tyx"):nth_plugin(1)
assert(not p:isnil(), "no Tyx70 in the session")
-- The plug-in itself (not a stand-in for one Ardour could not load) names
-- its programs to Ardour through its program list.
local plugin = p:to_insert():plugin(0)
print("loaded " .. plugin:name())
local renamed = plugin:preset_by_label("my tape")
print("program " .. (renamed and renamed.label or "none"))
for i = 0, 17 do print(string.format("value %d %.6f", i, ARDOUR.LuaAPI.get_processor_param(p, i))) end
s:save_state("", false, false, false, false, false)
close_session()
LUA
}
values_lua "$dir/values.lua"
timeout 120 ardour7-lua "$dir/values.lua" >"$dir/saved.log" 2>&1
grep '^value' "$dir/saved.log" >"$dir/saved.values"
# The user's rename, as the state would carry it: the current program's
# name in the chunk Ardour keeps.
python3 - "$dir/session/tyx.ardour" rename <<'PY'
import base64, re, sys
path = sys.argv[1]
text = open(path).read()
m = re.search(r'(unique-id="5459E8707E3A4D1B9C2F6A813D70B514".*?<chunk>)([^<]*)(</chunk>)', text, re.S)
raw = bytearray(base64.b64decode(m.group(2)))
at = raw.find(b'*init')
assert at > 0, 'no program name in the state'
raw[at:at + 10] = b'my tape\0\0\0'
open(path, 'w').write(text[:m.start(2)] + base64.b64encode(bytes(raw)).decode() + text[m.end(2):])
PY
for round in 1 2; do
  timeout 120 ardour7-lua "$dir/values.lua" >"$dir/reopened-$round.log" 2>&1
  grep '^value' "$dir/reopened-$round.log" >"$dir/reopened-$round.values"
  check "reopened ($round): Ardour loads Tyx70 itself" \
    bash -c "grep -qx 'loaded Tyx70' '$dir/reopened-$round.log' && ! grep -q 'that is unknown' '$dir/reopened-$round.log'"
  check "reopened ($round): Tyx70's program list names the renamed program" \
    grep -qx 'program my tape' "$dir/reopened-$round.log"
  check "reopened ($round): every value is back" diff "$dir/saved.values" "$dir/reopened-$round.values"
  check "reopened and saved ($round): the renamed program is in Tyx70's state" python3 - "$dir/session/tyx.ardour" <<'PY'
import base64, re, sys
text = open(sys.argv[1]).read()
m = re.search(r'unique-id="5459E8707E3A4D1B9C2F6A813D70B514".*?<chunk>([^<]*)</chunk>', text, re.S)
raw = base64.b64decode(m.group(1))
sys.exit(0 if b'my tape\0' in raw and b'*init' not in raw else 1)
PY
done
# 4. export_case NAME MIX [GENERATOR]: the track exported with Mix at MIX.
export_case() {
  local dir=$work/midi-$1
  mkdir -p "$dir"
  session_lua "$dir/create.lua" "$dir/session" \
    "$(printf 'ARDOUR.LuaAPI.set_processor_param(p, %s)\n' "2, $2" '3, 0.3' '6, 0.6')" "${3:-}"
  timeout 120 ardour7-lua "$dir/create.lua" >"$dir/create.log" 2>&1 || { cat "$dir/create.log"; exit 1; }
  sed -i 's|<Locations/>|<Locations><Location id="900000" name="session" start="a0" end="a1128960000" flags="IsSessionRange" locked="0" timestamp="1" cue="0"/></Locations>|' \
    "$dir/session/tyx.ardour"
  timeout 120 ardour7-export -b float -o "$work/midi-$1.wav" "$dir/session" tyx >"$dir/export.log" 2>&1
}
export_case controller 0.5 "Tyx70 test plucks and controller"
export_case half 0.5
export_case dry 0
check "MIDI: Mix's controller reaches Tyx70 through Ardour's mapping" python3 - "$work" <<'PY'
import struct, sys
def samples(path):
    d = open(path, 'rb').read(); i = 12
    while i + 8 <= len(d):
        cid, n = d[i:i + 4], struct.unpack('<I', d[i + 4:i + 8])[0]
        if cid == b'data':
            return struct.unpack('<%df' % (n // 4), d[i + 8:i + 8 + n])
        i += 8 + n + (n & 1)
w = sys.argv[1]
cc, half, dry = (samples(f'{w}/midi-{n}.wav') for n in ('controller', 'half', 'dry'))
to_dry = max(abs(a - b) for a, b in zip(cc, dry))
to_half = max(abs(a - b) for a, b in zip(cc, half))
print(f'     with the controller: {to_dry:.3g} from Mix at 0 (the engine\'s anti-denormal offset), {to_half:.3g} from Mix at 0.5')
sys.exit(0 if len(cc) > 0 and to_dry < 1e-9 and to_half > 0.1 else 1)
PY
[ -n "${TYX_KEEP:-}" ] && echo "kept $work"
exit $fail
