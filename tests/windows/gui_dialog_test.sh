#!/usr/bin/env bash
# Drives the real Windows file dialog (and message box) of a bank load under
# wine on the X display: starts windows_gui_probe, waits for the dialog
# "Select bank to load...", types the file's path and Enter; for the
# message-box scenario then waits for "Error..." and presses Enter on it.
# The probe's exit status is the result. Skipped (77) without a display.
#   gui_dialog_test.sh load-bank|message-box WINE_RUN PROBE
set -euo pipefail
. "$(dirname "$0")/window_test.sh"
scenario=${1:?} wine_run=${2:?} probe=${3:?}
require_display
open_test_folder tyx-gui
case $scenario in
  load-bank) file=$folder/typed.tyb ;;
  message-box) file=$folder/typed.tyx ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
windows_path="Z:${file//\//\\}" # wine's drive Z: is the Unix root

start_program "$folder/out" "$wine_run" "$probe" "$scenario" "$windows_path"

# Waits for a top-level window titled $1 and types into it.
type_into() {
  local title=$1; shift
  local window
  window=$(find_window "^${title//./\\.}\$") || {
    echo "FAIL: no window titled '$title' appeared"; cat "$folder/out"; exit 1; }
  sleep 0.5 # let the dialog finish laying out its controls
  xdotool windowfocus --sync "$window"
  "$@"
}
type_into "Select bank to load..." sh -c "xdotool type --delay 15 '$windows_path' && xdotool key Return"
if [ "$scenario" = message-box ]; then
  type_into "Error..." xdotool key Return
fi

await_program 60 || { echo "FAIL: the probe did not end within 60 s"; cat "$folder/out"; exit 1; }
cat "$folder/out"
exit $status
