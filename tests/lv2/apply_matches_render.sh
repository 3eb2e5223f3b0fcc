#!/usr/bin/env bash
# The same audio through both faces: lv2apply rendering a test signal through
# Tyx70.lv2 with a setting gives the same bits as tyx70-render through
# Tyx70.so with the parameter values the LV2 ports stand for (tyx70-lv2-ttl
# --parameters converts them, as the plug-in does). lv2apply runs one frame
# per call, so tyx70-render does too (--block 1).
#
#   apply_matches_render.sh BUNDLE TYX70_RENDER TYX70_LV2_TTL
set -euo pipefail
bundle=$1 render=$2 ttl=$3
here=$(cd "$(dirname "$0")" && pwd)
uri=https://tyx-auralworks.net/lv2/tyx70
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config LV2_PATH=$work/lv2
mkdir -p "$XDG_CONFIG_HOME" "$LV2_PATH"
ln -s "$(cd "$bundle" && pwd)" "$LV2_PATH/Tyx70.lv2"

# The demo phrase: plucked notes and drum hits, 6 s of stereo at 44.1 kHz.
"$render" --demo-input "$work/full.wav" -q
input=$work/full.wav

# name | LV2 port settings (symbol=value ...)
cases=(
  "defaults|"
  "plain echo|dly_time=250 fbck=0.55 mix=0.4"
  "modulated program|dly_time=20 depth=0.8 man_vco=0.7 waveform=0 rate=1 fbck=0.3 hi_cut=1"
  "square and envelope blend|dly_time=12.5 depth=0.6 waveform=0.75 rate=10 fb_inv=1 fbck=0.6"
  "doubled and inverted|dly_time=300 dlyx2=1 dly_inv=1 fbck=0.7 input=0.7 output=0.4"
  "tempo sync|dly_clk=1 num=3 den=8 fbck=0.5"
  "infinite repeat|dly_time=400 rpt_inf=1 fbck=0.2"
  "power off|power=0 fbck=0.9"
)

failed=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  settings=${entry#*|}
  lv2_args=() render_args=()
  for s in $settings; do
    lv2_args+=(-c "${s%%=*}" "${s#*=}")
  done
  if [ -n "$settings" ]; then
    # shellcheck disable=SC2086
    while IFS= read -r assignment; do
      render_args+=(--set "$assignment")
    done < <("$ttl" --parameters $settings)
  fi
  lv2apply -i "$input" -o "$work/lv2.wav" "${lv2_args[@]}" "$uri" >/dev/null
  "$render" "$input" "$work/vst.wav" --block 1 --tail 0 -q "${render_args[@]}"
  if "$here/same_audio.py" "$work/lv2.wav" "$work/vst.wav"; then
    echo "same bits: $name"
  else
    echo "DIFFERENT: $name (lv2apply ${lv2_args[*]} / tyx70-render ${render_args[*]})"
    failed=1
  fi
done
exit $failed
