#!/usr/bin/env bash
# Timings of Tyx70.lv2 next to Debian's LV2 delays, in one run: lv2bench
# (lilv-utils) for Tyx70, and, since lv2bench offers no options feature and
# so skips ZamDelay (zam-plugins) and Ardour's a-delay, our lv2-timing for
# all three with the same blocks. Each plug-in at its defaults; seconds for
# 100 s of 44.1 kHz audio (4410000 frames).
#
#   scripts/lv2-bench.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/lv2" "$work/config"
ln -s "$(cd "$build/Tyx70.lv2" && pwd)" "$work/lv2/Tyx70.lv2"
export LV2_PATH=$work/lv2:/usr/lib/lv2 XDG_CONFIG_HOME=$work/config
tyx=https://tyx-auralworks.net/lv2/tyx70
others=()
for uri in urn:zamaudio:ZamDelay urn:ardour:a-delay; do
  lv2info "$uri" >/dev/null 2>&1 && others+=("$uri")
done
frames=4410000
printf '| block | lv2bench Tyx70 | lv2-timing Tyx70 |'
for uri in "${others[@]}"; do printf ' lv2-timing %s |' "${uri##*[:/]}"; done
printf '\n|---|---|---|%s\n' "$(printf -- '---|%.0s' "${others[@]}")"
for block in 64 512 4096; do
  bench=$(lv2bench -b "$block" -n "$frames" "$tyx" | awk '{print $1}')
  mapfile -t timing < <("$build/tests/lv2/lv2-timing" -b "$block" -n "$frames" "$tyx" "${others[@]}" | awk '{print $1}')
  printf '| %s | %s s | %s s |' "$block" "$bench" "${timing[0]}"
  for t in "${timing[@]:1}"; do printf ' %s s |' "$t"; done
  printf '\n'
done
