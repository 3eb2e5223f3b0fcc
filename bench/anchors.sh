#!/usr/bin/env bash
# Timing anchors: the cost of other delay plug-ins, measured through the same
# host path as Tyx70 (tyx70-render --bench: same callback, same block loop,
# the synthesised demo signal at 44.1 kHz, blocks of 512 frames).
#
#   bench/anchors.sh [BUILDDIR]     (default: build/bench, built by bench/build.sh)
#
#   ANCHORS_RUNS (5) and ANCHORS_SECONDS (10) set the native timing runs.
#
# Instructions per frame come from valgrind's callgrind: a run over 2 s of
# audio minus a run over 0 s (loading, start-up, warm-up, the demo signal). Nanoseconds
# per frame come from the fastest of five native runs over 10 s each. The anchors are Debian's
# zam-plugins (ZamDelay, mono) and lsp-plugins-vst (Artistic Delay Stereo with
# one tap, its high-cut filter and feedback); Tyx70 is measured with its
# start-up settings when Tyx70.so is in BUILDDIR.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --bench || exit 1
if [ $# -ge 1 ]; then
  builddir=$1
else
  builddir=$("$root/bench/build.sh" tyx70-render Tyx70) || exit 1
fi
render=$builddir/tyx70-render
seconds=2
rate=44100

if [ ! -x "$render" ]; then
  echo "$0: $render is missing; build the target tyx70-render first" >&2
  exit 1
fi
zam=$(dpkg -L zam-plugins 2>/dev/null | grep -m1 '/vst/ZamDelay-vst\.so$')
lsp=$(dpkg -L lsp-plugins-vst 2>/dev/null | grep -m1 '/art-delay-stereo\.so$')
if [ -z "$zam" ] && [ -z "$lsp" ]; then
  echo "note: the anchor packages are not installed (apt-get install -y zam-plugins lsp-plugins-vst); nothing measured"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
demo=$scratch/demo.wav
"$render" --demo-input "$demo" --quiet
have_valgrind=1
command -v valgrind >/dev/null 2>&1 || have_valgrind=0

# Instructions executed by one bench run of the given length.
instructions() {
  local length=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$render" "$@" --bench --bench-seconds "$length" \
    --quiet 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# Every run first processes 1 s of silence in real time (--warmup): some
# plug-ins finish setting up on a thread of their own once processing has
# begun, and would otherwise be timed while they still pass the input through.
warmup=1

# One table row: name, channels (1 or 2), then the tyx70-render arguments.
measure() {
  local name=$1 channels=$2
  shift 2
  set -- "$@" --warmup $warmup
  # The settings must change the sound, or the figures time a pass-through.
  local summary difference
  summary=$("$render" "$@" --tail 1 "$demo" "$scratch/out.wav") || {
    printf '%-28s  failed to render\n' "$name"
    return
  }
  difference=$(sed -n 's/.*difference from input \([0-9.]*\) RMS.*/\1/p' <<<"$summary")
  if ! awk -v d="$difference" 'BEGIN { exit !(d > 1e-4) }'; then
    printf '%-28s  not measured: its output equals its input\n' "$name"
    return
  fi
  local ns realtime per_frame="-" per_stereo="-"
  local line best=""
  # The fastest of five: other work on a shared machine only ever adds time.
  for _ in $(seq "${ANCHORS_RUNS:-5}"); do
    line=$("$render" "$@" --bench --bench-seconds "${ANCHORS_SECONDS:-10}" --quiet) || {
      printf '%-28s  failed\n' "$name"
      return
    }
    ns=$(sed -n 's/.*: \([0-9.]*\) ns\/frame.*/\1/p' <<<"$line")
    if [ -z "$best" ] || awk -v a="$ns" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$ns
      realtime=$(sed -n 's/.*, \([0-9.]*\)x real time.*/\1/p' <<<"$line")
    fi
  done
  ns=$best
  if [ $have_valgrind = 1 ]; then
    local full zero
    full=$(instructions $seconds "$@")
    zero=$(instructions 0 "$@")
    per_frame=$(awk -v f="$full" -v z="$zero" -v n=$((seconds * rate)) 'BEGIN { printf "%.1f", (f - z) / n }')
    per_stereo=$(awk -v p="$per_frame" -v c="$channels" 'BEGIN { printf "%.1f", c == 1 ? 2 * p : p }')
  fi
  printf '%-28s %3s  %14s  %16s  %9s  %11s\n' "$name" "$channels" "$per_frame" "$per_stereo" "$ns" "${realtime}x"
}

printf '%-28s %3s  %14s  %16s  %9s  %11s\n' "plug-in (block 512)" "ch" "instr/frame" "instr/stereo fr" "ns/frame" "real time"
if [ -n "$zam" ]; then
  # 375 ms (Time is 1 + 8000·v ms), feedback 0.5, its low-pass at the default 6 kHz.
  measure "ZamDelay (mono)" 1 --plugin "$zam" --set Time=0.04675 --set Feedback=0.5
fi
if [ -n "$lsp" ]; then
  # Tap 0 on at 375 ms (dadd0 is 256·v s), equaliser with high-cut, feedback at about -6 dB after 375 ms.
  measure "LSP Artistic Delay Stereo" 2 --plugin "$lsp" --set on0=1 --set dadd0=0.00146484 --set eq0=1 \
    --set hc0=1 --set fbe0=1 --set fbg0=0.925 --set fbadd0=0.00146484
fi
if [ -e "$builddir/Tyx70.so" ]; then
  measure "Tyx70 (start-up settings)" 2 --plugin "$builddir/Tyx70.so"
  # Every factory program, in the same run as the anchors (ANCHORS_PROGRAMS=0 skips them).
  bank=$(dirname "$0")/../presets/factory.tyb
  if [ "${ANCHORS_PROGRAMS:-1}" != 0 ] && [ -e "$bank" ]; then
    for program in $(seq 0 16); do
      measure "Tyx70 program $program" 2 --plugin "$builddir/Tyx70.so" --bank "$bank" --program "$program"
    done
  fi
else
  echo "(Tyx70 not measured: $builddir/Tyx70.so is missing)"
fi
[ $have_valgrind = 1 ] || echo "(valgrind is not installed: no instruction counts)"
