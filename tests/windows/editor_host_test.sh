#!/usr/bin/env bash
# Drives Tyx70.dll's editor in windows_editor_host under wine on the X
# display: drags the Fbck knob up and clicks Power with xdotool, then checks
# on screenshots of the X screen that a host setParameter moved the knob's
# pixels (and nothing else) and that the window shows exactly the panel's
# own picture. Then the preset strip of a fresh instance: a program chosen
# from the list's pop-up, a bank saved through the real save dialog (the
# path typed into wine's dialog) and loaded back through the open dialog.
# The host program checks the rest itself (see EditorHost.cpp); its exit
# status is the result. Skipped (77) without a display.
#   editor_host_test.sh WINE_RUN HOST_EXE TYX70_DLL FACTORY_BANK
set -euo pipefail
. "$(dirname "$0")/window_test.sh"
wine_run=${1:?} host=${2:?} dll=${3:?} factory=${4:?}
require_display import
open_test_folder tyx-editor-host
windows_folder="Z:${folder//\//\\}" # wine's drive Z: is the Unix root

fail() { echo "FAIL: $*"; cat "$folder/out"; exit 1; }
# Waits (bounded) for the host to write $1, while it is still running.
wait_for() {
  for _ in $(seq 1200); do
    [ -e "$folder/$1" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the host ended before writing $1"
    sleep 0.05
  done
  fail "no $1 from the host within 60 s"
}
# Waits (bounded) until the X window under the pointer is the top-level one
# whose corner is at ($1, $2) on the screen.
wait_window_under_pointer() {
  local WINDOW X Y
  for _ in $(seq 200); do
    eval "$(xdotool getmouselocation --shell 2>/dev/null | grep '^WINDOW=')" || true
    if [ -n "${WINDOW:-}" ]; then
      eval "$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null | grep '^[XY]=')" || true
      [ "${X:-}" = "$1" ] && [ "${Y:-}" = "$2" ] && return 0
    fi
    sleep 0.05
  done
  echo "under the pointer: window ${WINDOW:-none} at ${X:-?},${Y:-?}; wanted $1,$2"; xwininfo -root -tree | grep -v '1x1+' | head -30
  return 1
}
# The panel's 870 x 101 pixels on the X screen.
shoot() { import -window root -crop "870x101+$x+$y" +repage "$folder/$1"; }
differing() { compare -metric AE "$folder/$1" "$folder/$2" null: 2>&1 || true; }
# Wine puts what a window painted on the X screen a little later: a shot
# counts once the screen has settled (two shots alike), bounded.
shoot_settled() {
  shoot "$1"
  for _ in $(seq 50); do
    sleep 0.1
    shoot settled.png
    [ "$(differing "$1" settled.png)" = 0 ] && return 0
    mv "$folder/settled.png" "$folder/$1"
  done
  fail "the screen did not settle"
}

start_program "$folder/out" "$wine_run" "$host" "$dll" "$windows_folder" "Z:${factory//\//\\}"

wait_for ready
read -r x y <"$folder/ready"
# Wine maps the X window of the host's window in its own time.
find_window '^Tyx70 test host$' >/dev/null ||
  fail "the host's window did not appear"
# Fbck (200, 25, 235, 60): press at its centre, move up 60 pixels, release.
xdotool mousemove --sync $((x + 217)) $((y + 42)) mousedown 1
wait_for pressed # the knob's loop is running: it follows the live mouse from here
for step in $(seq 1 20); do
  xdotool mousemove --sync $((x + 217)) $((y + 42 - 3 * step))
  sleep 0.02 # paces the movement over several polls of the knob's loop
done
xdotool mouseup 1
# Power (818, 45, 840, 65).
xdotool mousemove --sync $((x + 829)) $((y + 55)) click 1
touch "$folder/dragged"

wait_for checked
shoot_settled before.png
touch "$folder/shot"
wait_for moved
# The window shows the panel's own picture, pixel for pixel (bounded wait).
for _ in $(seq 50); do
  shoot after.png
  [ "$(differing after.png snapshot.ppm)" = 0 ] && break
  sleep 0.1
done
echo "pixels differing from the panel's own picture: $(differing after.png snapshot.ppm)"
[ "$(differing after.png snapshot.ppm)" = 0 ] || fail "the window does not show the panel's picture"
# setParameter moved the knob's pixels, and only those: the changed pixels
# lie within Fbck's rectangle.
changed=$(convert "$folder/before.png" "$folder/after.png" -compose difference -composite -colorspace gray \
          -threshold 0 -format '%@' info:)
echo "pixels changed by setParameter(Fbck): $changed"
if [[ ! $changed =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then fail "no change where the knob is ($changed)"; fi
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
(( left >= 200 && top >= 25 && left + w <= 235 && top + h <= 60 && w > 0 )) ||
  fail "the change ($changed) is not within the Fbck knob (200, 25, 235, 60)"
touch "$folder/compared"

# The strip (see EditorHost.cpp for the host's side of each step).
wait_for strip-ready
read -r x y program <"$folder/strip-ready"
# The list's icon (239, 88, 250, 98): a click opens the pop-up.
xdotool mousemove --sync $((x + 244)) $((y + 93)) click 1
wait_for popup
read -r left top _ _ <"$folder/popup"
# An entry is 14 pixels high, below the pop-up's one-pixel border. The press
# is held until the menu's loop has seen it.
xdotool mousemove --sync $((left + 30)) $((top + 1 + 14 * program + 7))
# Wine maps the pop-up's X window a little after Windows calls it visible; a
# press before that would land on whatever lies beneath (the root window,
# where wine never sees it).
wait_window_under_pointer "$left" "$top" || fail "the pop-up never appeared under the pointer"
xdotool mousedown 1
touch "$folder/entry-down"
wait_for entry-pressed
xdotool mouseup 1
touch "$folder/released"

# Types $2 into the dialog titled $1 (reported by the host once the keyboard
# focus is inside it) and presses Return.
type_into_dialog() {
  local window
  window=$(find_window "^${1//./\\.}\$") || fail "no window titled '$1' appeared"
  xdotool windowfocus --sync "$window"
  xdotool type --delay 15 "$2"
  xdotool key Return
}
wait_for save-ready
# Bank save (360, 86, 384, 100).
xdotool mousemove --sync $((x + 372)) $((y + 93)) click 1
wait_for save-dialog
type_into_dialog "Save bank as..." "$windows_folder\\saved.tyb"
wait_for load-ready
# Bank load (334, 86, 359, 100).
xdotool mousemove --sync $((x + 346)) $((y + 93)) click 1
wait_for load-dialog
type_into_dialog "Select bank to load..." "$windows_folder\\saved.tyb"
touch "$folder/load-typed"
# The name field (127, 88, 238, 98): a click starts editing; once our window
# holds the keyboard focus, the old name goes (End, BackSpace) and a new one
# is typed into the host's X window, which has the keyboard.
wait_for name-ready
xdotool mousemove --sync $((x + 182)) $((y + 93)) click 1
wait_for name-focused
xdotool windowfocus --sync "$(find_window '^Tyx70 test host$')"
xdotool key End $(printf 'BackSpace %.0s' $(seq 30))
xdotool type --delay 15 "Wine Echo"
xdotool key Return
touch "$folder/name-typed"

await_program 120 || fail "the host did not end within 120 s"
cat "$folder/out"
exit $status
