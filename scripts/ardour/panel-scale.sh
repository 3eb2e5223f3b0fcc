# The panel's scale for the checks that open it in Ardour's plug-in window,
# sourced: with TYX_PANEL_SCALE=150 or 200 the user's choice of that scale
# is in the settings file (under $XDG_CONFIG_HOME) before Ardour starts, so
# the panel must come up at it whatever Ardour's own hint says, and the
# check's clicks and drags are made at it.

# panel_scale_setup SHOT: sets scale, panel_w and panel_h (the panel's size
# at it) and shot (BUILD/SHOT.png, or BUILD/SHOT-<scale>.png), and writes
# the choice.
panel_scale_setup() {
  scale=${TYX_PANEL_SCALE:-100}
  case $scale in 100 | 150 | 200) ;; *) fail "TYX_PANEL_SCALE is 100, 150 or 200, not $scale" ;; esac
  shot=$build/$1.png
  if [ "$scale" != 100 ]; then
    shot=$build/$1-$scale.png
    mkdir -p "$XDG_CONFIG_HOME/Tyx-auralworks"
    printf '[SOFTWARE\\Tyx-auralworks\\Tyx70]\npanelscale=dword:%d\n' "$scale" \
      >"$XDG_CONFIG_HOME/Tyx-auralworks/Tyx70.settings"
  fi
  panel_w=$(at 870) panel_h=$(at 101)
}

# at LENGTH: a length of the panel at the scale: round(length x scale / 100), halves up.
at() { echo $((($1 * scale + 50) / 100)); }

# panel_rescale PANEL WINDOW LEFT TOP: the user chooses another scale in the
# panel's own menu while the host shows it (a right press on the panel's
# empty top-left corner; 150 % from 100 %, else 100 %). The panel must stay
# in its window, PANEL (the same id, now at the new size, with
# _XEMBED_INFO 0, 1) and the host live on; what the host's WINDOW did with
# the new size is reported, and a picture of it goes to
# BUILD/<shot>-then-<new scale>.png.
panel_rescale() {
  local panel=$1 window=$2 left=$3 top=$4
  local next=150 entry=1
  [ "$scale" = 100 ] || { next=100; entry=0; }
  xprop -id "$panel" _XEMBED_INFO | grep -q '= 0x0, 0x1' || echo "note: window $panel has no _XEMBED_INFO 0, 1"
  xdotool mousemove --sync $((left + $(at 20))) $((top + $(at 10))) mousedown 3 sleep 0.1 mouseup 3 sleep 0.4 \
    mousemove --sync $((left + $(at 40))) $((top + $(at $((10 + 1 + entry * 14 + 7))))) sleep 0.3 \
    mousedown 1 sleep 0.1 mouseup 1
  local from=$scale
  scale=$next
  local want="$(at 870)x$(at 101)"
  wait_for '[ "$(xdotool getwindowgeometry "$panel" 2>/dev/null | awk "/Geometry/ { print \$2 }")" = "$want" ]' \
    "the panel's window $panel at $want after choosing $next % in its menu" 100
  sleep 1
  local outer
  outer=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }') ||
    fail "the host's window went after the panel's new scale"
  local rescaled=${shot%.png}-then-$next.png
  import -window "$window" "$rescaled"
  echo "rescaled from $from % to $next % in the menu: the panel's window $panel is $want; the host's window is $outer ($rescaled)"
  scale=$from
}
