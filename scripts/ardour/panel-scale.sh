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
