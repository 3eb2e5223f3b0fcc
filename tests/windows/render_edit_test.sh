#!/usr/bin/env bash
# tyx70-render.exe --edit under wine on the X display: the tool's window
# shows the editor pixel for pixel as the panel drawn without a window
# (--screenshot, same settings), and closing the window (Alt+F4) ends the
# tool with status 0. With SHOT_OUT set, the whole window (wine's caption
# included) is also saved there (docs/editor's picture is made this way).
# Skipped (77) without a display.
#   render_edit_test.sh WINE_RUN RENDER_EXE
set -euo pipefail
. "$(dirname "$0")/window_test.sh"
wine_run=${1:?} render=${2:?}
require_display import
open_test_folder tyx-render-edit
fail() { echo "FAIL: $*"; cat "$folder/out" 2>/dev/null; exit 1; }

settings=(--set Fbck=0.7 --set Mix=0.3 --set Power=0)
"$wine_run" "$render" "${settings[@]}" --screenshot "Z:${folder//\//\\}\\panel.png" >/dev/null
start_program "$folder/out" "$wine_run" "$render" "${settings[@]}" --edit
window=$(find_window '^Quellon Tyx70 - tyx70-render$') ||
  fail "no editor window appeared"

# Wine draws the frame of an unmanaged window itself: equal borders left,
# right and below, the caption above.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(( (WIDTH - 870) / 2 ))
client="870x101+$((X + border))+$((Y + HEIGHT - 101 - border))"
# Bounded wait until the panel is on screen: the first idle draws it.
differing=unknown
for _ in $(seq 100); do
  import -window root -crop "$client" +repage "$folder/window.png"
  differing=$(compare -metric AE "$folder/window.png" "$folder/panel.png" null: 2>&1 || true)
  [ "$differing" = 0 ] && break
  sleep 0.1
done
echo "pixels of the window differing from the panel drawn without a window: $differing"
[ "$differing" = 0 ] || fail "the window does not show the panel"
[ -n "${SHOT_OUT:-}" ] && import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$SHOT_OUT"

xdotool windowfocus --sync "$window" key alt+F4
await_program 30 || fail "the tool did not end when its window was closed"
cat "$folder/out"
exit $status
