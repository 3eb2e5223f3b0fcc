#!/usr/bin/env bash
# Tyx70.lv2's panel at the scale a real host gives it: jalv.gtk3 on a JACK
# dummy backend under an X server of its own, three times:
#   - plain (no scale from anyone): the panel at 870 x 101;
#   - Xft.dpi 144 on the server (as xrdb sets it) and nothing from jalv:
#     the desktop's 150 %, 1305 x 152, which jalv's window takes whole
#     (ui:resize);
#   - GDK_SCALE=2: jalv 1.6.6 hands the panel no ui:scaleFactor; its GTK
#     scale makes the embedding (suil) stretch the panel's window to twice
#     the size the panel asked for, while the panel draws at 100 %. Only
#     reported: it is what this host does, not a check. So is the same with
#     Xft.dpi 192 as well (a desktop at 200 % sets both).
# Last, the user chooses 200 % in the panel's menu while jalv shows it.
# Each time it reads the panel's window size from the X server, and keeps a
# screenshot of jalv's window in BUILD/panel-jalv-<case>.png.
# Not part of CI (GTK and JACK make it slow to start); run it by hand after a
# build:
#
#   scripts/lv2-jalv-scale-check.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bundle=$(cd "$build/Tyx70.lv2" && pwd)
uri=https://tyx-auralworks.net/lv2/tyx70
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Up to 10 s for a condition.
wait_for() { for _ in $(seq 100); do if eval "$1"; then return 0; fi; sleep 0.1; done; fail "timed out: $2"; }

mkdir -p "$work/lv2" "$work/home" "$work/config"
ln -s "$bundle" "$work/lv2/Tyx70.lv2"
export LV2_PATH=$work/lv2 HOME=$work/home XDG_CONFIG_HOME=$work/config

display=:$((70 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
wait_for 'xdpyinfo >/dev/null 2>&1' "X server $display"

server=tyx70-lv2-scale-$$
jackd -n "$server" -d dummy -r 44100 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER=$server
wait_for 'jack_lsp >/dev/null 2>&1' "JACK server $server"

# The panel's own window: the child of jalv's window whose size is a panel's.
panel_size() {
  local id size
  for id in $(xdotool search --onlyvisible --maxdepth 10 --name '' 2>/dev/null); do
    size=$(xdotool getwindowgeometry "$id" 2>/dev/null | awk '/Geometry/ { print $2 }')
    case $size in 870x101 | 1305x152 | 1740x202 | 2610x304 | 3480x404) echo "$size"; return 0 ;; esac
  done
  return 1
}

# run CASE EXPECTED [VAR=VALUE...]: jalv with the environment given;
# EXPECTED "-" only reports the size.
run() {
  local name=$1 expected=$2
  shift 2
  env "$@" jalv.gtk3 "$uri" >"$work/jalv-$name.log" 2>&1 &
  local jalv=$!
  pids+=($jalv)
  wait_for 'xdotool search --name "Quellon Tyx70" >/dev/null 2>&1' "jalv's window ($name)"
  local window
  window=$(xdotool search --name "Quellon Tyx70" | head -1)
  wait_for 'panel_size >/dev/null' "the panel's window ($name)"
  sleep 1 # jalv's own layout after ui:resize
  local size outer
  size=$(panel_size)
  outer=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
  import -window "$window" "$build/panel-jalv-$name.png"
  echo "$name: the panel is $size in jalv's window of $outer ($build/panel-jalv-$name.png)"
  if [ "$expected" != - ]; then
    [ "$size" = "$expected" ] || fail "$name: the panel is $size, not $expected"
    [ "${outer%x*}" -ge "${size%x*}" ] && [ "${outer#*x}" -ge "${size#*x}" ] ||
      fail "$name: jalv's window $outer does not hold the panel $size"
  fi
  kill "$jalv"
  wait "$jalv" 2>/dev/null || true
  wait_for '! xdotool search --name "Quellon Tyx70" >/dev/null 2>&1' "jalv's window to go ($name)"
}

run plain 870x101
run gdk-scale-2 - GDK_SCALE=2
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t144\n')"
run xft-dpi-144 1305x152
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
run gdk-scale-2-xft-dpi-192 - GDK_SCALE=2

# The user's choice while the panel is shown: a right press on an empty part
# of the panel, "200 %" (the menu's third entry, 14 pixels each at 100 %).
# The panel is built anew in a new window of its own; jalv's window must
# grow to hold it (ui:resize) and jalv live on.
xprop -root -remove RESOURCE_MANAGER
jalv.gtk3 "$uri" >"$work/jalv-menu.log" 2>&1 &
jalv=$!
pids+=($jalv)
wait_for 'xdotool search --name "Quellon Tyx70" >/dev/null 2>&1' "jalv's window (menu)"
wait_for '[ "$(panel_size)" = 870x101 ]' "the panel at 100 % (menu)"
sleep 1
window=$(xdotool search --name "Quellon Tyx70" | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$((Y + HEIGHT - 101))
xdotool mousemove --sync $((X + 20)) $((top + 10)) mousedown 3 sleep 0.1 mouseup 3 sleep 0.4 \
        mousemove --sync $((X + 40)) $((top + 10 + 1 + 2 * 14 + 7)) sleep 0.3 mousedown 1 sleep 0.1 mouseup 1
wait_for '[ "$(panel_size)" = 1740x202 ]' "the panel at the chosen 200 %"
sleep 1
kill -0 "$jalv" 2>/dev/null || fail "jalv ended after the panel's new scale"
outer=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "${outer%x*}" -ge 1740 ] && [ "${outer#*x}" -ge 202 ] || fail "jalv's window $outer does not hold the panel at 200 %"
import -window "$window" "$build/panel-jalv-menu-200.png"
echo "menu-200: the panel is 1740x202 in jalv's window of $outer ($build/panel-jalv-menu-200.png)"
echo "ok: jalv showed the panel at 100 %, at the desktop's 144 dpi and at the user's 200 % chosen while shown"
