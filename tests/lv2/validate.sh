#!/usr/bin/env bash
# The bundle as hosts read it: lv2_validate (sord_validate against the LV2
# schemas) reports no error and no warning, and lv2info lists the ports,
# their properties, the panel and the 17 factory programs. With --no-ui (a
# build without the editor) the bundle must name no panel at all.
#
#   validate.sh BUNDLE [--no-ui]
set -euo pipefail
bundle=$(cd "$1" && pwd)
with_ui=1
[ "${2:-}" = --no-ui ] && with_ui=0
uri=https://tyx-auralworks.net/lv2/tyx70
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

lv2_validate "$bundle"/*.ttl >"$work/validate.txt" 2>&1 || fail "lv2_validate: $(grep -v '^Skipping' "$work/validate.txt")"
if grep -v '^Skipping' "$work/validate.txt" | grep -qiE '^(error|warning)'; then
  fail "lv2_validate: $(grep -iE '^(error|warning)' "$work/validate.txt")"
fi
grep -q 'Found 0 errors' "$work/validate.txt" || fail "lv2_validate did not report 0 errors"
echo "lv2_validate: no errors, no warnings"

mkdir "$work/lv2"
ln -s "$bundle" "$work/lv2/Tyx70.lv2"
LV2_PATH=$work/lv2 lv2info "$uri" >"$work/info.txt" 2>&1 || fail "lv2info: $(cat "$work/info.txt")"
info=$work/info.txt
expect() { grep -qE -- "$1" "$info" || fail "lv2info lacks: $1"; }

expect 'Name: +Quellon Tyx70'
if [ $with_ui = 1 ]; then
  expect 'Class: +http://lv2plug.in/ns/extensions/ui#X11UI'
  expect 'Binary: +file://.*/Tyx70-lv2-ui\.so$' # the panel's own binary
  # The panel asks for no instance-access: it works through the ports.
  ! grep -q 'instance-access' "$bundle"/*.ttl || fail "the panel still names instance-access"
  # The host's scale reaches it as an option, at instantiation or later.
  grep -q 'opts:supportedOption ui:scaleFactor' "$bundle/Tyx70.ttl" || fail "the panel names no scale option"
  grep -qE 'lv2:extensionData .*opts:interface' "$bundle/Tyx70.ttl" || fail "the panel offers no options interface"
else
  ! grep -qE 'ui#X11UI|UIs?:' "$info" || fail "a bundle without the editor names a panel"
fi
# The plug-in's extension data, in whatever order lv2info lists them.
sed -n '/Extension Data:/,/Presets:/p' "$info" >"$work/extensions.txt"
for extension in state worker; do
  grep -qF "http://lv2plug.in/ns/ext/$extension#interface" "$work/extensions.txt" ||
    fail "lv2info lacks the extension data $extension#interface"
done
expect 'Binary: +file://.*/Tyx70-lv2\.so$'
symbols=(input output mix dly_time dlyx2 dly_inv fbck hi_cut fb_inv man_vco depth waveform rate rpt_inf power
         dly_clk num den in_l in_r out_l out_r control notify)
names=(Input Output Mix DlyTime Dlyx2 DlyInv Fbck HiCut FbInv ManVCO Depth Waveform Rate RptInf Power 'Dly<>Clk'
       Num Den)
for i in "${!symbols[@]}"; do
  # Each port's block: from "Port i:" to the next port.
  awk -v p="Port $i:" '$0 ~ "^\tPort " { on = ($1 " " $2 == p) } on' "$info" >"$work/port.txt"
  grep -qE "Symbol: +${symbols[$i]}\$" "$work/port.txt" || fail "port $i is not ${symbols[$i]}"
  if [ "$i" -lt 18 ]; then
    grep -qF "Name:        ${names[$i]}" "$work/port.txt" || fail "port $i is not named ${names[$i]}"
  fi
done
[ "$(grep -c 'lv2core#toggled' "$info")" -eq 7 ] || fail "not seven toggled switches"
[ "$(grep -c 'lv2core#enumeration' "$info")" -eq 2 ] || fail "Num and Den are not enumerations"
[ "$(grep -c 'lv2core#integer' "$info")" -eq 2 ] || fail "Num and Den are not integers"
expect '96.0 = "96"'
expect '0.5 = "env"'
expect 'port-props#logarithmic'
expect 'Default: +1999.875'
for program in '\*init' wiper 'wow tape' 'light flanger' '16th slapback'; do
  expect "^\s+$program\$"
done
presets=$(awk '/Presets:/ { on = 1; next } /Port 0:/ { on = 0 } on && NF' "$info" | wc -l)
[ "$presets" -eq 17 ] || fail "$presets presets, not 17"
panel="the X11 panel"
[ $with_ui = 1 ] || panel="no panel"
echo "lv2info: 24 ports, 7 switches, Num and Den enumerated, 17 presets, $panel"
