#!/usr/bin/env bash
# The demo job: synthesises the demo input, renders it through Tyx70 with a
# handful of settings that show the effect's range, and writes a WAV and a
# waveform plot per setting into OUTDIR. Each render is checked without
# listening: tyx70-render fails if any output sample is not finite, and the
# output must differ from the input.
#
#   scripts/demo.sh OUTDIR BUILDDIR
#
# BUILDDIR holds tyx70-render and Tyx70.so (a build of the top-level project).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 OUTDIR BUILDDIR" >&2
  exit 2
fi
outdir=$1
builddir=$2
render=$builddir/tyx70-render
plugin=$builddir/Tyx70.so
for needed in "$render" "$plugin"; do
  if [ ! -e "$needed" ]; then
    echo "$0: $needed is missing; build the project into $builddir first" >&2
    exit 1
  fi
done
mkdir -p "$outdir"
input=$outdir/demo-input.wav
"$render" --demo-input "$input" --quiet

# Values as the panel shows them (800ms, 40%, on), or a plain number from 0
# to 1 for the normalised value (Fbck is the feedback gain itself; Rate 0.25
# is 0.1·100^0.25 Hz). Num 3 over Den 16 of a whole note is a dotted eighth:
# 375 ms at 120 beats per minute. The plot's level scale: db where echoes
# repeat and decay (a straight slope there), linear for the flanger's comb.
settings=(
  "plain-echo|120|db|DlyTime=500ms Fbck=0.45 Mix=40% HiCut=on Depth=0%"
  "flanger|120|linear|DlyTime=2.56ms ManVCO=1X Depth=80% Waveform=sin Rate=0.25 Fbck=0.7 Mix=50%"
  "tape-wow|120|db|DlyTime=320ms Depth=15% Waveform=0.2 Rate=1Hz Fbck=0.5 HiCut=on Mix=45%"
  "dotted-eighth|120|db|Dly<>Clk=clk Num=3 Den=16 Fbck=0.5 Mix=40% HiCut=on"
)

failed=0
for setting in "${settings[@]}"; do
  IFS='|' read -r name tempo scale assignments <<<"$setting"
  args=(--plugin "$plugin" --tempo "$tempo" --tail 3)
  for assignment in $assignments; do
    args+=(--set "$assignment")
  done
  output=$outdir/$name.wav
  plot=$outdir/$name.png
  if ! summary=$("$render" "${args[@]}" --plot "$plot" --plot-scale "$scale" "$input" "$output"); then
    echo "$name: FAILED (see the message above)"
    failed=1
    continue
  fi
  difference=$(sed -n 's/.*difference from input \([0-9.]*\) RMS.*/\1/p' <<<"$summary")
  delay=$("$render" "${args[@]}" --list | awk '$2 == "DlyTime" { print $NF }')
  if awk -v d="$difference" 'BEGIN { exit !(d > 1e-4) }'; then
    verdict=ok
  else
    verdict="FAILED: the output hardly differs from the input"
    failed=1
  fi
  printf '%-14s delay %5s ms, difference from input %s RMS: %s\n' "$name" "$delay" "$difference" "$verdict"
  printf '%-14s %s\n%-14s %s\n' "" "$output" "" "$plot"
done
echo "demo input: $input"
exit $failed
