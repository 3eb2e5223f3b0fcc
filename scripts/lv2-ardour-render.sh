#!/usr/bin/env bash
# Tyx70.lv2 rendering in Ardour 7, headless: a session with one stereo track
# whose test signal (plucked tones from 0.2 s on, made by a small Lua DSP from
# the song position, so every export is the same) goes through Tyx70 with a
# setting; ardour7-export writes the track with Tyx70 on and with it off.
# 1. lv2apply renders the dry export through Tyx70 with the same setting. It
#    runs single frames and Ardour 1024-frame blocks, and the engine's last
#    bit depends on the block partition, so the two agree to a few float
#    roundings (below 1e-5), not bit for bit.
# 2. tyx70-render renders the dry export through Tyx70.so (the VST build)
#    with the same setting in 1024-frame blocks, after 440064 frames of
#    silence (429 blocks and 768 frames), and must give the same bits as
#    Ardour. Both numbers matter: Ardour's export begins 768 frames into one
#    of its 1024-frame cycles (its first export cycle gives the plug-in 256
#    frames), and the instance in Ardour has run silence for seconds before
#    the export, which settles the engine's anti-denormal state (a fresh
#    instance's silent output is +-5.00e-11, a settled one's +-6.00e-11).
# The setting is an unmodulated echo: with Depth above 0 the output depends
# on the LFO's phase, which runs from the instance's start through silence
# too, and how long Ardour runs the instance before the export is not known.
# Not part of CI; run it by hand:
#
#   scripts/lv2-ardour-render.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
uri=https://tyx-auralworks.net/lv2/tyx70
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lv2" "$work/config/ardour7/scripts" "$work/home"
ln -s "$(cd "$build/Tyx70.lv2" && pwd)" "$work/lv2/Tyx70.lv2"
export LV2_PATH=$work/lv2:/usr/lib/lv2 XDG_CONFIG_HOME=$work/config HOME=$work/home

cat >"$work/config/ardour7/scripts/tyx70_test_plucks.lua" <<'LUA'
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

# symbol value pairs; port index = parameter number in Ardour's Lua.
settings=(dly_time 250 fbck 0.6 mix 0.4 hi_cut 1 dlyx2 1)
symbols=(input output mix dly_time dlyx2 dly_inv fbck hi_cut fb_inv man_vco depth waveform rate rpt_inf power dly_clk num den)
params=""
lv2_args=()
for ((i = 0; i < ${#settings[@]}; i += 2)); do
  for j in "${!symbols[@]}"; do
    [ "${symbols[$j]}" = "${settings[$i]}" ] && params+="ARDOUR.LuaAPI.set_processor_param(p, $j, ${settings[$i+1]})"$'\n'
  done
  lv2_args+=(-c "${settings[$i]}" "${settings[$i+1]}")
done

session=$work/session
cat >"$work/create.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session("$session", "tyx", 44100)
local t = s:new_audio_track(2, 2, nil, 1, "Tyx", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local gen = ARDOUR.LuaAPI.new_luaproc(s, "Tyx70 test plucks")
assert(not gen:isnil(), "no test signal")
assert(t:add_processor_by_index(gen, 0, nil, true) == 0)
local p = ARDOUR.LuaAPI.new_plugin(s, "$uri", ARDOUR.PluginType.LV2, "")
assert(not p:isnil(), "no plug-in")
assert(t:add_processor_by_index(p, 1, nil, true) == 0)
$params
s:save_state("", false, false, false, false, false)
close_session()
LUA
timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || { cat "$work/create.log"; exit 1; }
# A session range of 4 s (Ardour's time unit: 282240000 per second).
sed -i 's|<Locations/>|<Locations><Location id="900000" name="session" start="a0" end="a1128960000" flags="IsSessionRange" locked="0" timestamp="1" cue="0"/></Locations>|' \
  "$session/tyx.ardour"
timeout 120 ardour7-export -b float -o "$work/ardour.wav" "$session" tyx >"$work/export1.log" 2>&1
sed -i 's|\(name="Quellon Tyx70" active=\)"1"|\1"0"|' "$session/tyx.ardour"
timeout 120 ardour7-export -b float -o "$work/dry.wav" "$session" tyx >"$work/export2.log" 2>&1
lv2apply -i "$work/dry.wav" -o "$work/lv2apply.wav" "${lv2_args[@]}" "$uri"

python3 - "$work/ardour.wav" "$work/lv2apply.wav" "$work/dry.wav" <<'PY'
import struct, sys
def samples(path):
    d = open(path, 'rb').read(); i = 12
    while i + 8 <= len(d):
        cid, n = d[i:i + 4], struct.unpack('<I', d[i + 4:i + 8])[0]
        if cid == b'data':
            return struct.unpack('<%df' % (n // 4), d[i + 8:i + 8 + n])
        i += 8 + n + (n & 1)
a, b, dry = (samples(p) for p in sys.argv[1:])
assert len(a) == len(b) and len(a) > 0, 'the exports differ in length'
diff = max(abs(x - y) for x, y in zip(a, b))
peak = max(abs(x) for x in a)
moved = max(abs(x - y) for x, y in zip(a, dry))
print(f'{len(a) // 2} frames; peak {peak:.3f}; Ardour against lv2apply: largest difference {diff:.3g}; against the dry track {moved:.3f}')
sys.exit(0 if diff < 1e-5 and moved > 0.05 else 1)
PY
echo "ok: Ardour renders what lv2apply renders"

# The VST build, partitioned and run in as Ardour runs the LV2 instance.
pad=440064
python3 - "$work/dry.wav" "$work/padded.wav" "$pad" <<'PY'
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
render_args=()
while IFS= read -r assignment; do
  render_args+=(--set "$assignment")
done < <("$build/platform/lv2/tyx70-lv2-ttl" --parameters $(printf '%s=%s ' "${settings[@]}"))
"$build/tyx70-render" "$work/padded.wav" "$work/vst.wav" --block 1024 --tail 0 -q "${render_args[@]}"
python3 - "$work/ardour.wav" "$work/vst.wav" "$pad" <<'PY'
import struct, sys
def data(path):
    d = open(path, 'rb').read(); i = 12
    while i + 8 <= len(d):
        cid, n = d[i:i + 4], struct.unpack('<I', d[i + 4:i + 8])[0]
        if cid == b'data':
            return d[i + 8:i + 8 + n]
        i += 8 + n + (n & 1)
a = data(sys.argv[1])
b = data(sys.argv[2])[8 * int(sys.argv[3]):]
if a != b:
    n = min(len(a), len(b))
    first = next((k for k in range(n) if a[k] != b[k]), n)
    sys.exit(f'FAIL: Ardour and tyx70-render --block 1024 differ ({len(a)} and {len(b)} bytes, first difference at frame {first // 8})')
print(f'{len(a) // 8} frames: Ardour and tyx70-render --block 1024 (Tyx70.so) give the same bits')
PY
echo "ok: Ardour renders the bits the VST build renders in the same blocks"
