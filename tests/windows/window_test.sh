# Sourced by the window tests under wine: the set-up they share, and
# find_window.

# Exits 77 (skipped) unless there is an X display and xdotool, and, with
# "import", ImageMagick.
require_display() {
  local tools="xdotool" tool
  [ "${1:-}" = import ] && tools="xdotool import"
  for tool in $tools; do
    if [ -z "${DISPLAY:-}" ] || ! command -v "$tool" >/dev/null; then
      echo "skipped: needs an X display (Xvfb) and $tools"
      exit 77
    fi
  done
}

# Makes the test's own folder ($folder) and removes it on exit, with the
# Windows program started by start_program.
program_pid=
open_test_folder() {
  folder=$(mktemp -d "/tmp/$1-XXXXXX")
  trap close_test_folder EXIT
}
close_test_folder() {
  # The whole group: wine-run.sh, and the Windows program under it, which
  # would otherwise outlive it (a dialog left up would be in the next test's way).
  [ -n "$program_pid" ] && kill -- -"$program_pid" 2>/dev/null || true
  rm -rf "$folder"
}

# start_program OUTPUT WINE_RUN ARGS...: runs the program in a process group
# of its own, its output into OUTPUT; its pid in $program_pid.
start_program() {
  local output=$1 wine_run=$2
  shift 2
  "$wine_run" --wait-server # a wineserver started without a display would keep the windows from showing
  setsid "$wine_run" "$@" >"$output" 2>&1 &
  program_pid=$!
}

# Waits (at most $1 seconds) for the program to end, its exit status then in
# $status; false if it did not end (close_test_folder ends it).
await_program() {
  status=0
  timeout "$1" tail --pid="$program_pid" -f /dev/null || return 1
  wait "$program_pid" || status=$?
  program_pid=
}

# find_window TITLE_REGEX prints the id of a visible X window whose name
# matches, waiting up to 60 s. xdotool's own --sync search gives up with
# BadWindow when a window it is looking at goes away meanwhile (a dialog
# closing as the next one opens), so each attempt is a plain search, retried.
find_window() {
  local found
  for _ in $(seq 600); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
