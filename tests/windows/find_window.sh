# Sourced by the window tests: find_window TITLE_REGEX prints the id of a
# visible X window whose name matches, waiting up to 60 s. xdotool's own
# --sync search gives up with BadWindow when a window it is looking at goes
# away meanwhile (a dialog closing as the next one opens), so each attempt
# is a plain search, retried.
find_window() {
  local found
  for _ in $(seq 600); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
