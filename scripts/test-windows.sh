#!/usr/bin/env bash
# Sets up, cross-builds Tyx70.dll, tyx70-render.exe and the Windows test
# suites with mingw-w64 (build/windows), checks the DLL's exports and
# imports, and runs the tests under wine in a fresh prefix: first every
# suite that needs no window, in parallel, then, on an Xvfb display, the
# tests that drive real windows: the file dialog and message box, the
# Win32 window backend, the editor in a host-like program and in
# tyx70-render.exe --edit (xdotool input, screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# JOBS: the build's and the tests' parallelism (default: every core).
jobs=${JOBS:-$(nproc)}
build=build/windows

step() { printf '\n== %s\n' "$*"; }

scratch=$(mktemp -d /tmp/tyx70-windows-XXXXXX)
# A fresh wine prefix for every run, at the build's own place in /tmp (the one
# cmake/WindowsTests.cmake picks), and left there so that ctest can be run
# again by hand afterwards.
# The prefix whose screen has 192 dpi (wine-run.sh's TYX_WINE_DPI) is made
# afresh beside it.
prefix=/tmp/tyx70-wine-$(printf '%s' "$PWD/$build" | sha1sum | cut -c1-12)
for p in "$prefix" "$prefix-dpi192"; do
  [ -d "$p" ] && WINEPREFIX=$p wineserver -k 2>/dev/null || true
  rm -rf "$p" "$p.lock"
done
xvfb_pid=
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix-dpi192 wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# One display for the whole run, so that no wineserver of this prefix ever
# starts without one. There is no window manager: wine's windows are unmanaged.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$scratch/display")

step "Windows cross build (mingw-w64), wine prefix $prefix"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DTYX_WERROR=ON -DTYX_BUILD_BENCH=OFF -DTYX_WINEPREFIX="$prefix" >/dev/null
cmake --build "$build" -j"$jobs"

step "Tyx70.dll exports and imports"
cmake/check-dll-exports.sh "$build/Tyx70.dll"

# The .zip a Windows user unpacks: the DLL, the CLAP plug-in, the VST 3 bundle, the renderer and INSTALL.txt.
step "the Windows .zip"
rm -f "$build"/tyx70-*-windows-x86_64.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zip_file=$(ls "$build"/tyx70-*-windows-x86_64.zip)
zip_listing=$(cmake -E tar tf "$zip_file")
zip_top=$(basename "$zip_file" .zip)
for member in Tyx70.dll Tyx70.clap Tyx70.vst3/Contents/x86_64-win/Tyx70.vst3 tyx70-render.exe INSTALL.txt; do
  grep -qx "$zip_top/$member" <<<"$zip_listing" || { echo "$zip_file lacks $zip_top/$member" >&2; exit 1; }
done
echo "$(basename "$zip_file"): $(tr '\n' ' ' <<<"$zip_listing")"

# The engine's golden checksums are the Linux build's: the engine's maths is
# its own, so both platforms render the same bits.
step "Windows tests under wine"
# The first wine process of a fresh prefix on a fresh display has, on two
# loaded cores, hung at its exit now and then (its output all written): one
# bounded warm-up run first, started again if it hangs, and a test that
# fails is run once more.
for attempt in 1 2 3; do
  timeout 60 "$build/wine-run.sh" "$build/tests/engine/engine_tests.exe" --gtest_list_tests >/dev/null 2>&1 && break
  echo "wine warm-up run $attempt did not end; the prefix's processes are stopped and it starts again"
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
done
ctest --test-dir "$build" -j"$jobs" --timeout 120 --output-on-failure -LE windows-gui --repeat until-pass:2

step "Windows window tests under wine on Xvfb: dialogs, message box, the editor"
# A test that fails is run again (at most twice more): they drive wine's
# windows with xdotool, and wine maps its windows in its own time.
ctest --test-dir "$build" --timeout 120 --output-on-failure -L windows-gui --repeat until-pass:3
