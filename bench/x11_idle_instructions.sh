#!/usr/bin/env bash
# Instructions of one editor idle through a real X11 window (Xvfb), counted by
# callgrind inside the editor's idle only: (Ir of N idles - Ir of 0) / N, for
# an idle with the meter and the running delay moving and for a full redraw,
# each printed with its ratio to its goal (at most 1.0 meets it).
#
#   bench/x11_idle_instructions.sh [x11_idle]   (default: built into build/bench)
#
# The goals: 100,000 instructions for the meter idle; a quarter of the
# 6,643,000 a full redraw took before the dirty rectangles and the row
# conversion (docs/engine-cost.md) for the full redraw.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --bench
if [ $# -ge 1 ]; then
  idle_bin=$1
else
  idle_bin=$("$root/bench/build.sh" x11_idle)/bench/x11_idle
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() { # kind idles -> Ir inside the editor's idle
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    valgrind --tool=callgrind --toggle-collect='tyx::Editor::idle()' \
    --callgrind-out-file="$work/$1.$2.out" "$idle_bin" "$1" "$2" >/dev/null 2>"$work/$1.$2.err" ||
    { cat "$work/$1.$2.err" >&2; exit 1; }
  callgrind_annotate "$work/$1.$2.out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,
}
per_idle() { # kind idles
  local base total
  base=$(count "$1" 0)
  total=$(count "$1" "$2")
  echo $(( (total - base) / $2 ))
}
report() { # name instructions goal
  awk -v n="$1" -v i="$2" -v g="$3" 'BEGIN { printf "%-22s %10d instructions/idle   goal %9d   ratio %.3f\n", n, i, g, i / g }'
}
report "meter and display" "$(per_idle meter 100)" 100000
report "full redraw" "$(per_idle full 20)" $(( 6643000 / 4 ))
