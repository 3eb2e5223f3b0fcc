#!/usr/bin/env bash
# Tyx70.lv2 rendering in Ardour 7, headless: a session with one stereo track
# whose test signal (plucked tones from 0.2 s on, made by a small Lua DSP from
# the song position, so every export is the same) goes through Tyx70 with a
# setting; ardour7-export writes the track with Tyx70 on and with it off.
# 1. tyx70-render renders the dry export through Tyx70.so (the VST build)
#    with the same setting in 1024-frame blocks, after 94976 frames of
#    silence, and must give the same bits as Ardour. Both numbers are
#    Ardour's (measured: any other lead-in gives other bits): it runs the
#    instance 94976 frames (2.15 s, 92 cycles and 768 frames) before the
#    export's first frame, in 1024-frame cycles, so the export begins 768
#    frames into a cycle. The lead-in matters twice: it settles the engine's
#    anti-denormal state (a fresh instance's silent output is +-5.00e-11, a
#    settled one's +-6.00e-11), and the LFO runs from the instance's start,
#    so with Depth above 0 its phase at the signal is the lead-in's length.
#    Cases: an unmodulated echo and a modulated setting.
# 2. For the unmodulated echo, lv2apply renders the dry export through
#    Tyx70 too. It runs single frames, and the engine's last bit depends on
#    the block partition, so it agrees with Ardour to a few float roundings
#    (below 1e-5), not bit for bit (a modulated setting also differs by its
#    LFO phase: lv2apply starts the instance with the file).
# The signal starts late because a fresh instance answers its first 50 ms a
# little differently from one that has run before (both builds do), and
# lv2apply starts a fresh one.
# Not part of CI; run it by hand:
#
#   scripts/lv2-ardour-render.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ardour/lv2-session.sh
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

symbols=(input output mix dly_time dlyx2 dly_inv fbck hi_cut fb_inv man_vco depth waveform rate rpt_inf power dly_clk num den)
lead_in=94976

# render_case NAME COMPARE_LV2APPLY SYMBOL VALUE ...
render_case() {
  local name=$1 with_lv2apply=$2
  shift 2
  local settings=("$@") params="" lv2_args=() render_args=() i j assignment
  local dir
  dir=$work/$(echo "$name" | tr ' ' _)
  mkdir -p "$dir"
  # port index = parameter number in Ardour's Lua.
  for ((i = 0; i < ${#settings[@]}; i += 2)); do
    for j in "${!symbols[@]}"; do
      [ "${symbols[$j]}" = "${settings[$i]}" ] && params+="ARDOUR.LuaAPI.set_processor_param(p, $j, ${settings[$i+1]})"$'\n'
    done
    lv2_args+=(-c "${settings[$i]}" "${settings[$i+1]}")
  done

  local session=$dir/session
  lv2_session_lua "$dir/create.lua" "$session" "$uri" "" "Tyx70 test plucks" "$params"
  timeout 120 ardour7-lua "$dir/create.lua" >"$dir/create.log" 2>&1 || { cat "$dir/create.log"; exit 1; }
  # A session range of 4 s (Ardour's time unit: 282240000 per second).
  sed -i 's|<Locations/>|<Locations><Location id="900000" name="session" start="a0" end="a1128960000" flags="IsSessionRange" locked="0" timestamp="1" cue="0"/></Locations>|' \
    "$session/tyx.ardour"
  timeout 120 ardour7-export -b float -o "$dir/ardour.wav" "$session" tyx >"$dir/export1.log" 2>&1
  sed -i 's|\(name="Quellon Tyx70" active=\)"1"|\1"0"|' "$session/tyx.ardour"
  timeout 120 ardour7-export -b float -o "$dir/dry.wav" "$session" tyx >"$dir/export2.log" 2>&1

  # The VST build, partitioned and run in as Ardour runs the LV2 instance.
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
  # shellcheck disable=SC2046 # one word per symbol=value
  while IFS= read -r assignment; do
    render_args+=(--set "$assignment")
  done < <("$build/formats/lv2/tyx70-lv2-ttl" --parameters $(printf '%s=%s ' "${settings[@]}"))
  "$build/tyx70-render" "$dir/padded.wav" "$dir/vst.wav" --block 1024 --tail 0 -q "${render_args[@]}"
  python3 - "$dir/ardour.wav" "$dir/vst.wav" "$lead_in" "$dir/dry.wav" "$name" <<'PY'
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
dry = data(sys.argv[4])
name = sys.argv[5]
if a == dry:
    sys.exit(f'FAIL ({name}): Tyx70 did not change the track')
if a != b:
    n = min(len(a), len(b))
    first = next((k for k in range(0, n, 8) if a[k:k + 8] != b[k:k + 8]), n)
    sys.exit(f'FAIL ({name}): Ardour and tyx70-render --block 1024 differ ({len(a)} and {len(b)} bytes, first at frame {first // 8})')
print(f'{name}: {len(a) // 8} frames; Ardour and tyx70-render --block 1024 (Tyx70.so) give the same bits')
PY

  [ "$with_lv2apply" = 1 ] || return 0
  lv2apply -i "$dir/dry.wav" -o "$dir/lv2apply.wav" "${lv2_args[@]}" "$uri"
  python3 - "$dir/ardour.wav" "$dir/lv2apply.wav" "$dir/dry.wav" "$name" <<'PY'
import struct, sys
def samples(path):
    d = open(path, 'rb').read(); i = 12
    while i + 8 <= len(d):
        cid, n = d[i:i + 4], struct.unpack('<I', d[i + 4:i + 8])[0]
        if cid == b'data':
            return struct.unpack('<%df' % (n // 4), d[i + 8:i + 8 + n])
        i += 8 + n + (n & 1)
a, b, dry = (samples(p) for p in sys.argv[1:4])
assert len(a) == len(b) and len(a) > 0, 'the exports differ in length'
diff = max(abs(x - y) for x, y in zip(a, b))
peak = max(abs(x) for x in a)
moved = max(abs(x - y) for x, y in zip(a, dry))
print(f'{sys.argv[4]}: peak {peak:.3f}; Ardour against lv2apply: largest difference {diff:.3g}; against the dry track {moved:.3f}')
sys.exit(0 if diff < 1e-5 and moved > 0.05 else 1)
PY
}

render_case "plain echo" 1 dly_time 250 fbck 0.6 mix 0.4 hi_cut 1 dlyx2 1
render_case "modulated" 0 dly_time 20 depth 0.8 man_vco 0.7 waveform 0 rate 1 fbck 0.3 hi_cut 1
echo "ok: Ardour renders the bits the VST build renders in the same blocks, and what lv2apply renders"
