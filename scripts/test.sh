#!/usr/bin/env bash
# Sets everything up and runs every test: the formatting check, a release
# build with warnings as errors (unit, ABI and tool tests, export check),
# the packages made from it (cpack) and checked (scripts/check-packages.sh),
# a build without the editor (the plug-in alone, no GUI and no libX11) with
# its tests, the engine's scalar stereo path, the same suites under
# AddressSanitizer + UndefinedBehaviorSanitizer, the three-thread stress test
# under ThreadSanitizer, the engine tests built with clang, a bounded run of
# every fuzz target (TYX_FUZZ_SECONDS each, 60 by default), the real-window
# tests under Xvfb, and the Windows build with its tests and its .zip
# (scripts/test-windows.sh). The LV2 bundle's checks (ctest -L lv2, and its
# panel test under Xvfb) run with the suites, and so do tyx70's (ctest -L
# jack: JACK servers of their own on the dummy backend, and its window
# under Xvfb); with TYX_LV2_HOSTS=1 the
# real-host checks follow (Ardour 7 with Tyx70.so, Tyx70.lv2 and Tyx70.vst3, jalv.gtk3;
# slower, and they install Ardour first: scripts/setup.sh --hosts).
#
#   scripts/test.sh [--quick]
#
# --quick stops after the release build and its tests (the real-window ones
# left out), for an edit-build-test loop; CI runs everything. JOBS sets the
# parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--quick]" >&2
    exit 2
    ;;
esac
if [ $quick = 1 ]; then scripts/setup.sh --quick; else scripts/setup.sh; fi
# JOBS: the build's and the tests' parallelism (default: every core).
jobs=${JOBS:-$(nproc)}

step() { printf '\n== %s\n' "$*"; }

step "formatting (.clang-format)"
scripts/check-format.sh

step "release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTYX_WERROR=ON -DTYX_BUILD_TESTS=ON -DTYX_BUILD_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs"
step "release tests"
ctest --test-dir build/release --output-on-failure -j"$jobs" -LE xvfb
if [ $quick = 1 ]; then
  step "--quick: the packages, sanitizer, fuzz, real-window and Windows steps are left out"
  exit 0
fi

# The packages a user installs, from the release build just made.
step "packages: the Debian package and the .tar.gz (cpack), checked"
rm -f build/release/tyx70_*.deb build/release/tyx70-*.tar.gz
(cd build/release && cpack -G "DEB;TGZ" >/dev/null)
scripts/check-packages.sh build/release

# The plug-in without its editor: no toolkit, controls or panel are built,
# the binaries need no libX11 (the export checks), everything else passes.
step "build without the editor, and its tests"
cmake -S . -B build/noeditor -DCMAKE_BUILD_TYPE=Release -DTYX_WERROR=ON -DTYX_BUILD_EDITOR=OFF \
      -DTYX_BUILD_BENCH=OFF >/dev/null
cmake --build build/noeditor -j"$jobs"
ctest --test-dir build/noeditor --output-on-failure -j"$jobs" -LE xvfb

# The engine's scalar stereo path (what non-SSE2 targets build): its suite
# only, golden checksums included.
step "engine tests on the scalar stereo path"
cmake -S . -B build/scalar -DCMAKE_BUILD_TYPE=Release -DTYX_WERROR=ON -DTYX_SCALAR_STEREO=ON \
      -DTYX_BUILD_RENDER=OFF -DTYX_BUILD_BENCH=OFF >/dev/null
cmake --build build/scalar -j"$jobs" --target engine_tests
build/scalar/tests/engine/engine_tests --gtest_brief=1

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYX_SANITIZE=address,undefined \
      -DTYX_WERROR=ON -DTYX_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
step "AddressSanitizer + UndefinedBehaviorSanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE xvfb

step "ThreadSanitizer stress test"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYX_SANITIZE=thread \
      -DTYX_BUILD_RENDER=OFF -DTYX_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j"$jobs" --target stress_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build/tsan -L stress --output-on-failure

# The engine's maths gives the same bits with every compiler: the golden
# checksums, the reference engine and the maths tests, built with clang.
step "engine tests built with clang"
cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTYX_WERROR=ON -DTYX_BUILD_BENCH=OFF -DTYX_BUILD_RENDER=OFF >/dev/null
cmake --build build/clang -j"$jobs" --target engine_tests
build/clang/tests/engine/engine_tests --gtest_brief=1

step "fuzz targets, ${TYX_FUZZ_SECONDS:-60} s each"
scripts/fuzz.sh "${TYX_FUZZ_SECONDS:-60}"

# The real-window tests move the pointer and read the screen: only on a
# virtual display of their own, never on the developer's desktop.
step "real-window tests under Xvfb"
# -noreset: an X server resets when its last client leaves and refuses
# connections meanwhile, which a test opening its display just then would
# take for a missing display. A test that fails is run again (at most twice
# more): they move the real pointer and wait for the server's answers.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir build/release -L xvfb --output-on-failure --repeat until-pass:3

if [ "${TYX_LV2_HOSTS:-0}" = 1 ]; then
  scripts/setup.sh --hosts
  step "Tyx70.so in Ardour: the session keeps the whole state"
  scripts/ardour-session-check.sh build/release
  step "Tyx70.lv2 in real hosts: jalv.gtk3 and Ardour"
  scripts/lv2-jalv-check.sh build/release
  scripts/lv2-ardour-check.sh build/release
  scripts/lv2-ardour-ui-check.sh build/release
  TYX_PANEL_SCALE=200 scripts/lv2-ardour-ui-check.sh build/release
  scripts/lv2-jalv-scale-check.sh build/release
  scripts/lv2-ardour-render.sh build/release
  step "Tyx70.vst3 in Ardour: scan, render, session, MIDI mapping, the panel"
  scripts/vst3-ardour-check.sh build/release
  scripts/vst3-ardour-ui-check.sh build/release
  TYX_PANEL_SCALE=200 scripts/vst3-ardour-ui-check.sh build/release
fi

step "Windows build: Tyx70.dll cross-compiled, tests under wine"
scripts/test-windows.sh
