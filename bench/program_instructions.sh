#!/usr/bin/env bash
# Instructions per stereo frame of Tyx70's factory programs through the host
# path, counted as bench/anchors.sh counts them but without the anchor
# plug-ins: callgrind's total of a 2 s tyx70-render --bench run minus that of
# a 0 s run (loading, start-up, the demo signal), over the 2 s of frames
# (44.1 kHz, blocks of BLOCK frames, 512 by default).
#
#   bench/program_instructions.sh BUILDDIR [program...]    (default: 0..16)
#
# BUILDDIR holds tyx70-render and Tyx70.so. JOBS (4) valgrind runs at a time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
builddir=$1
shift
programs=${*:-$(seq 0 16)}
render=$builddir/tyx70-render
bank=$root/presets/factory.tyb
seconds=2
rate=44100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() { # program seconds -> Ir
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$render" --plugin "$builddir/Tyx70.so" \
        --bank "$bank" --program "$1" --block "${BLOCK:-512}" --warmup 1 --bench --bench-seconds "$2" --quiet 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for p in $programs; do
    (
        full=$(instructions "$p" $seconds)
        zero=$(instructions "$p" 0)
        awk -v p="$p" -v f="$full" -v z="$zero" -v n=$((seconds * rate)) \
            'BEGIN { printf "program %d %.1f\n", p, (f - z) / n }' > "$work/$p"
    ) &
    while [ "$(jobs -r | wc -l)" -ge "${JOBS:-4}" ]; do sleep 0.2; done
done
wait
for p in $programs; do cat "$work/$p"; done
