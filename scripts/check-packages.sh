#!/usr/bin/env bash
# Checks the packages cpack made in BUILD (a release build, after `cpack`):
# the Debian package and the .tar.gz hold the plug-ins, the renderer, its
# manual page, the JACK program and its menu entry, and the copyright where a user's system looks for them, and
# the Debian package installs and removes cleanly in a throw-away root
# (dpkg --root), where the installed tyx70-render finds the installed plug-in.
#
#   scripts/check-packages.sh BUILD
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD" >&2
  exit 2
fi
build=$1
deb=$(ls "$build"/tyx70_*_amd64.deb)
tgz=$(ls "$build"/tyx70-*-linux-x86_64.tar.gz)
failed=0
fail() {
  echo "check-packages: $*" >&2
  failed=1
}

wanted=(
  usr/lib/vst/Tyx70.so
  usr/lib/lv2/Tyx70.lv2/Tyx70-lv2.so
  usr/lib/lv2/Tyx70.lv2/Tyx70-lv2-ui.so
  usr/lib/lv2/Tyx70.lv2/manifest.ttl
  usr/lib/lv2/Tyx70.lv2/Tyx70.ttl
  usr/lib/lv2/Tyx70.lv2/presets.ttl
  usr/lib/clap/Tyx70.clap
  usr/lib/vst3/Tyx70.vst3/Contents/x86_64-linux/Tyx70.so
  usr/lib/vst3/Tyx70.vst3/Contents/Resources/moduleinfo.json
  usr/bin/tyx70-render
  usr/bin/tyx70
  usr/share/applications/tyx70.desktop
  usr/share/man/man1/tyx70-render.1.gz
  usr/share/doc/tyx70/copyright
)

listing=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||')
for path in "${wanted[@]}"; do
  grep -qx "$path" <<<"$listing" || fail "$deb lacks $path"
done
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "$deb declares no dependencies (dpkg-shlibdeps)"

top=$(basename "$tgz" .tar.gz)
archive=$(tar tzf "$tgz")
for path in "${wanted[@]}"; do
  grep -qx "$top/${path#usr/}" <<<"$archive" || fail "$tgz lacks $top/${path#usr/}"
done

# A root of its own: dpkg's database and nothing else.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root has none of the libraries the package depends on: dpkg is told
# to go on, and its notes on them are shown only when it fails.
dpkg_root() {
  local output
  output=$(dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless "$@" 2>&1) ||
    { echo "$output" >&2; return 1; }
}
dpkg_root -i "$deb" || fail "dpkg -i $deb failed"
for path in "${wanted[@]}"; do
  [ -f "$root/$path" ] || fail "installed, $path is missing"
done
# The renderer finds the plug-in from its own place: PREFIX/bin, PREFIX/lib/vst.
"$root/usr/bin/tyx70-render" --list | grep -q '^effect: *Quellon Tyx70' ||
  fail "the installed tyx70-render does not load the installed Tyx70.so"
"$root/usr/bin/tyx70" --version | grep -q '^tyx70 ' || fail "the installed tyx70 does not run"
dpkg-deb -f "$deb" Depends | grep -q libjack || fail "$deb does not depend on libjack (tyx70)"
man -l "$root/usr/share/man/man1/tyx70-render.1.gz" 2>/dev/null | grep -q 'tyx70-render' ||
  zcat "$root/usr/share/man/man1/tyx70-render.1.gz" | grep -q '^\.TH TYX70-RENDER 1' ||
  fail "the manual page does not read"
dpkg_root --purge tyx70 || fail "dpkg --purge tyx70 failed"
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "files left after removal: $left"

[ $failed = 0 ] && echo "check-packages: $(basename "$deb") and $(basename "$tgz") hold what they should, and the package installs and removes cleanly"
exit $failed
