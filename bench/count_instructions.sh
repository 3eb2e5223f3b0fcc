#!/bin/bash
# Instructions per stereo frame of the engine, per case, under callgrind:
# (Ir of an N-second run - Ir of a 0-second run) / frames.
#     bench/count_instructions.sh [engine_frames [seconds] [blockSize] [case...]]
# Without arguments it builds engine_frames into build/bench (bench/build.sh).
# JOBS (4) valgrind runs at a time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --bench
if [ $# -ge 1 ]; then
    frames_bin=$1
else
    frames_bin=$("$root/bench/build.sh" engine_frames)/bench/engine_frames
fi
seconds=${2:-2}
block=${3:-512}
shift $(( $# < 3 ? $# : 3 ))
cases=${*:-$("$frames_bin" 2>&1 | sed -n 's/^cases: *//p')}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() { # case seconds -> Ir
    valgrind --tool=callgrind --callgrind-out-file="$work/$1.$2.out" "$frames_bin" "$1" "$2" "$block" \
        > "$work/$1.$2.txt" 2> /dev/null
    callgrind_annotate "$work/$1.$2.out" 2> /dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,
}
for c in $cases; do
    (
        base=$(count "$c" 0)
        total=$(count "$c" "$seconds")
        frames=$(sed -n 's/.* frames \([0-9]*\) .*/\1/p' "$work/$c.$seconds.txt")
        echo "$c $(( (total - base) / frames ))" > "$work/$c.result"
    ) &
    while [ "$(jobs -r | wc -l)" -ge "${JOBS:-4}" ]; do sleep 0.2; done
done
wait
for c in $cases; do cat "$work/$c.result"; done
