#!/usr/bin/env bash
# The cost of small blocks: instructions per stereo frame of factory
# programs in blocks of 16 frames (live monitoring) against blocks of 512,
# through the host path (bench/program_instructions.sh), and that ratio
# against its goal of at most 1.15.
#
#   bench/small_blocks.sh BUILDDIR [program...]    (default: 0 6)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
builddir=$1
shift
programs=${*:-0 6}
goal=1.15
small=$(BLOCK=16 "$here/program_instructions.sh" "$builddir" $programs)
large=$(BLOCK=512 "$here/program_instructions.sh" "$builddir" $programs)
printf '%-8s %12s %12s %8s %8s\n' program "16 frames" "512 frames" ratio "/ goal"
for p in $programs; do
    s=$(printf '%s\n' "$small" | awk -v p="$p" '$2 == p { print $3 }')
    l=$(printf '%s\n' "$large" | awk -v p="$p" '$2 == p { print $3 }')
    awk -v p="$p" -v s="$s" -v l="$l" -v g=$goal \
        'BEGIN { printf "%-8d %12.1f %12.1f %8.3f %8.3f\n", p, s, l, s / l, s / l / g }'
done
